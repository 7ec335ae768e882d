#pragma once
// A physics scene with a map node, the game's sheets and named animations loaded, and helpers
// to advance time in whole frames of 1/60 s.
#include "engine/core/FileUtils.h"
#include "engine/core/SpriteFrameCache.h"
#include "engine/core/Texture.h"
#include "game/SplashScreen.h"
#include "physics/PhysicsFixture.h"

#include <cmath>

class EntityFixture : public PhysicsFixture {
  protected:
    void SetUp() override {
        engine::FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
        SplashScreen::loadAssets();
        PhysicsFixture::SetUp();
    }
    // Frames of 1/60 s that make up `seconds` (rounded up).
    void runSeconds(float seconds) { runFrames(static_cast<int>(std::ceil(seconds * 60 - 1e-3f))); }

    // A frame of the given size under `name`, for pictures the sheets do not have.
    static void addFrame(const std::string& name, engine::Size size) {
        engine::Texture* texture = engine::Texture::createPlaceholder(name);
        engine::SpriteFrame* frame =
            engine::SpriteFrame::create(texture, engine::Rect({}, size), false, {}, size);
        engine::SpriteFrameCache::instance().addSpriteFrame(frame, name);
    }

    bool inWorld(engine::Node* node) const {
        for (const auto& body : world->getBodies())
            if (body.get() == node->getPhysicsBody()) return true;
        return false;
    }
};
