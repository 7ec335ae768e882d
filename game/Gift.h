#pragma once
#include "engine/core/Sprite.h"
#include "game/Kinds.h"
class Gift : public engine::Sprite {
  public:
    static Gift* create(float x, float y, TypeOfGift type);
    void initBoard(const char* name);
    void checkBoard();
    TypeOfGift getType() const { return type; }
    TypeOfGift type = GIFT_COIN;
    int collectTicks = 0;
    std::string boardName;
};
