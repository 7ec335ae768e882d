#include "game/Monster.h"
Monster* Monster::create(float x, float y, std::string name, bool, float, float, int, int) {
    Monster* m = engine::createAutoreleased<Monster>();
    m->setSpriteFrame(name + "1.png");
    m->setPosition(x, y);
    return m;
}
