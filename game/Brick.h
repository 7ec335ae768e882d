#pragma once
#include "engine/core/Sprite.h"
#include "game/Kinds.h"

#include <string>

// A block of the level that reacts when the ghost strikes it: it breaks, pays coins, sinks or
// turns into a falling skill pickup.
class Brick : public engine::Sprite {
  public:
    static Brick* create(std::string frameName, std::string typeName, std::string giftName, float x,
                         float y, int tag, int coinsToPay);
    using engine::Sprite::init;
    bool init(std::string frameName, std::string typeName, std::string giftName, float x, float y,
              int tag, int coinsToPay);

    // One strike; effects go to mapNode, the brick's parent. 1 when the strike pays a coin.
    int checkContact(engine::Node* mapNode);
    // A coin flying up out of the brick.
    void initAnimCoinFly(engine::Node* mapNode);
    // Bumps the brick 20 units up and back, unless it is already moving.
    void moveUpAndDown();
    int getType() const { return type; }

    int type = AutoBreak;                  // a brick code
    int coinsLeft = 0;                     // CoinBreak: coins still to pay
    TypeOfSkill giftSkill = SKILL_NONSTOP; // GiftBrick: the skill its pickup gives

  private:
    engine::Vec2 pictureCentre() const;
    void breakApart(engine::Node* mapNode);
    int payCoin(engine::Node* mapNode);
    void sink();
    void releaseSkill(engine::Node* mapNode);
};
