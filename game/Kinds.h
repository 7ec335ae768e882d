#pragma once
// Kind codes and materials shared by the play scene and the things a level places.
#include "engine/physics/PhysicsMaterial.h"

// A body's contact kind, stored as its contact-test mask and compared for equality.
enum ContactKind {
    CONTACT_BRICK = 2,
    CONTACT_BORDER = 5,
    CONTACT_CROSS = 6,
    CONTACT_HAZARD = 7,
    CONTACT_SPRING = 8,
    CONTACT_MONSTER = 9,
    CONTACT_GHOST = 16,
    CONTACT_SKILL = 17,
};

enum TypeOfGift {
    GIFT_COIN = 0,
    GIFT_KEY = 1,
    GIFT_CHEST = 2,
    GIFT_CHEST_OPEN = 3,
    GIFT_CHECKPOINT = 4,
    GIFT_CHECKPOINT_DONE = 5,
    GIFT_FINISH = 6,
};

// In the order of levelformat::giftNames.
enum TypeOfSkill {
    SKILL_MAGNET = 0,
    SKILL_FAST = 1,
    SKILL_NONSTOP = 2,
};

// What a stomp does to a monster.
enum TypeOfMonster {
    MONSTER_DIES = 0,
    MONSTER_UNKILLABLE = 1,
    MONSTER_SHELLED = 2, // turns into a shell, which then dies
};

// Brick codes, in the order of levelformat::brickKinds.
enum TypeOfBrick {
    CanBreak = 0,
    NotBreak = 1,
    CoinBreak = 2,
    AutoFall = 3,
    AutoBreak = 4,
    GiftBrick = 5,
};

// Terrain and elevators.
inline const engine::PhysicsMaterial physics_material{0.0f, 0.0f, 0.5f};
// Every other body.
inline const engine::PhysicsMaterial defaultBodyMaterial{0.1f, 0.5f, 0.5f};
