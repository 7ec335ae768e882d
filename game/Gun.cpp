#include "game/Gun.h"
Gun* Gun::create(std::string name, float x, float y, int, int, engine::Node*) {
    Gun* g = engine::createAutoreleased<Gun>();
    g->setSpriteFrame(name);
    g->setPosition(x, y);
    return g;
}
