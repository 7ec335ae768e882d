#pragma once
#include "engine/core/Sprite.h"
class Gun : public engine::Sprite {
  public:
    static Gun* create(std::string name, float x, float y, int rotation, int rotate,
                       engine::Node* mapNode);
    bool isActive(engine::Vec2) { return false; }
};
