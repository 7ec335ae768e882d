#pragma once
#include "engine/core/Sprite.h"

#include <string>

// A cannon that, while the ghost is near, swings about its base angle and fires deadly shots
// at a fixed rhythm. Its own body is solid ground.
class Gun : public engine::Sprite {
  public:
    static Gun* create(std::string name, float x, float y, int rotation, int rotate,
                       engine::Node* mapNode);
    using engine::Sprite::init;
    bool init(std::string name, float x, float y, int rotation, int rotate, engine::Node* mapNode);

    // Whether the circle of radius 300 around p (map coordinates) reaches the gun's box; kept
    // in `active`.
    bool isActive(const engine::Vec2& p);
    // The gun's tick, once a frame while it exists (its 0.01 s interval is shorter than a
    // frame), so the 140-tick firing cycle lasts 2.33 s; dt is not used.
    void timerRotate(float dt);

    engine::Node* mapNode = nullptr; // where the shots go (not owned)
    int tick = 0;                    // position in the firing cycle
    int angle = 0;                   // barrel angle, degrees clockwise
    int minAngle = 0;
    int maxAngle = 0;
    bool turningDown = true;
    int swing = 0; // swing amplitude in degrees; 0 or less keeps the barrel still
    bool active = false;

  private:
    void stepBarrel();
    void fire();
};
