#pragma once
// A spot light's settings on a node. The 2D renderer draws no lighting, so it shows nothing.
#include "engine/core/Node.h"

namespace engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

class SpotLight : public Node {
  public:
    static SpotLight* create(Vec3 direction, Vec3 position, Color3B color, float innerAngle,
                             float outerAngle, float range) {
        SpotLight* light = createAutoreleased<SpotLight>();
        light->direction = direction;
        light->position3D = position;
        light->setColor(color);
        light->innerAngle = innerAngle;
        light->outerAngle = outerAngle;
        light->range = range;
        return light;
    }

    Vec3 direction;
    Vec3 position3D;
    float innerAngle = 0;
    float outerAngle = 0;
    float range = 0;
};

} // namespace engine
