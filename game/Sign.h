#pragma once
#include "engine/core/Sprite.h"

#include <string>

// A wooden sign of the level (item code 10) that tells the player what to do: its text.
class Sign : public engine::Sprite {
  public:
    static Sign* create(float x, float y, std::string text);
    Sign(float x, float y, std::string text);

    const std::string& getText() const { return text; }

  private:
    std::string text;
};
