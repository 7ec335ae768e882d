#include "game/Brick.h"
Brick* Brick::create(std::string frame, std::string, std::string, float x, float y, int, int) {
    Brick* b = engine::createAutoreleased<Brick>();
    b->setSpriteFrame(frame);
    b->setAnchorPoint({0, -1});
    b->setPosition(x, y);
    return b;
}
int Brick::checkContact(engine::Node*) {
    return 0;
}
