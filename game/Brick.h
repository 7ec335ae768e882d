#pragma once
#include "engine/core/Sprite.h"
#include "game/Kinds.h"
class Brick : public engine::Sprite {
  public:
    static Brick* create(std::string frame, std::string type, std::string gift, float x, float y,
                         int tag, int coins);
    int checkContact(engine::Node* mapNode);
    int getType() const { return type; }
    int type = 0, coinsLeft = 0, giftSkill = 0;
};
