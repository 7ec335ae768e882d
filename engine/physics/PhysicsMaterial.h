#pragma once
// What a body's shape is made of. Two touching shapes bounce with the product of their
// restitutions and rub with the product of their frictions.
namespace engine {

struct PhysicsMaterial {
    float density = 0.1f; // mass per unit of area
    float restitution = 0.5f;
    float friction = 0.5f;
};

} // namespace engine
