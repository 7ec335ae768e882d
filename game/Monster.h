#pragma once
#include "engine/core/Sprite.h"
#include "game/Kinds.h"

#include <string>

// An animated enemy that patrols for ever between two ends, horizontally or vertically.
class Monster : public engine::Sprite {
  public:
    static Monster* create(float x, float y, std::string name, bool horizontal, float from,
                           float to, int tag, int mapHeight);
    using engine::Sprite::init;
    bool init(float x, float y, std::string name, bool horizontal, float from, float to, int tag,
              int mapHeight);

    // Stomped: kills a plain monster (true), turns a snail into a shell, spares the rest.
    bool death();

    int type = MONSTER_DIES; // a TypeOfMonster
    std::string monsterName;
    engine::Vec2 centre; // midpoint of the patrol ends
    bool horizontal = false;

  private:
    void patrol(engine::Vec2 a, engine::Vec2 b, float legSeconds);
    void turnCheck();
};
