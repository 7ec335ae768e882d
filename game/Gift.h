#pragma once
#include "engine/core/Sprite.h"
#include "game/Kinds.h"

#include <string>

// A collectable or interactive object without a body: a coin, a key, a chest, a checkpoint
// sign or the finish.
class Gift : public engine::Sprite {
  public:
    static Gift* create(float x, float y, TypeOfGift type);
    Gift(float x, float y, TypeOfGift type);

    // The picture named by the map: a checkpoint's base name, or the finish's frame.
    void initBoard(const char* name);
    // Opens a locked chest or marks a checkpoint as reached; other kinds stay as they are.
    void checkBoard();
    TypeOfGift getType() const { return type; }
    // An opened chest: a bar over it fills with the passes the ghost has stayed at it; it dims
    // a moment after the passes stop.
    void showProgress();

    // An opened chest pays on this pass with the ghost at it.
    static constexpr int passesToEmpty = 21;

    TypeOfGift type;
    int collectTicks = 0;  // opened chest: passes with the ghost on it
    std::string boardName; // checkpoint: base name of its two pictures
};
