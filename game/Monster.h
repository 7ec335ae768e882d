#pragma once
#include "engine/core/Sprite.h"
class Monster : public engine::Sprite {
  public:
    static Monster* create(float x, float y, std::string name, bool horizontal, float from,
                           float to, int tag, int mapHeight);
    bool death() { return false; }
    int type = 0;
};
