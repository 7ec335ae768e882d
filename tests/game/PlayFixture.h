/*
 * Builds a play scene from the fixture maps and lets a test drive it in whole frames. The scene
 * starts in its loading delay, so a test calls startPlay before it expects the hero to move or
 * play to be on. Touches go straight to the scene's handlers, past the dispatcher, converted from
 * scene to view coordinates on the way.
 */
#pragma once
// A play scene on a fixture map, stepped frame by frame.
#include "engine/core/FileUtils.h"
#include "engine/core/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "game/Ghost.h"
#include "game/PlayScene.h"
#include "game/SoundGame.h"
#include "game/SplashScreen.h"
#include "support/SceneFixture.h"

class PlayFixture : public SceneFixture {
  protected:
    // Frames from a level start until play is on: the 1.5 s loading delay.
    static constexpr int loadingFrames = 91;

    engine::Scene* makeScene() override {
        engine::FileUtils::instance().setSearchRoots(
            {NIMBOLARK_FIXTURES "/play", NIMBOLARK_SOURCE_DIR});
        SoundGame::isSound = false;
        SplashScreen::loadAssets();
        return PlayScene::createScene(level());
    }
    virtual int level() const { return 1; }

    PlayScene& play() {
        // The play scene is a child of the scene that createScene returns, so it is searched for
        // by type.
        for (engine::Node* child : scene->getChildren())
            if (auto* p = dynamic_cast<PlayScene*>(child)) return *p;
        throw std::runtime_error("no play scene");
    }
    Ghost& hero() { return *ghost; }
    engine::PhysicsBody& body() { return *ghost->getPhysicsBody(); }
    void startPlay() { runFrames(loadingFrames); }
    void runUntilStanding(int limit = 120) {
        // A hero just let go still has no vertical speed and would pass for standing, so a few
        // frames run first. Reaching the limit ends the wait without an error.
        runFrames(3);
        for (int i = 0; i < limit && std::abs(body().getVelocity().y) > 0.01f; ++i)
            runFrames(1);
        runFrames(2);
    }

    // Touches at scene positions, as the dispatcher delivers them.
    static std::vector<engine::Touch*>
    touchesAt(std::initializer_list<std::pair<int, engine::Vec2>> at);
    void touchBegan(int id, engine::Vec2 p) { play().onTouchesBegan(touchesAt({{id, p}})); }
    void touchMoved(int id, engine::Vec2 p) { play().onTouchesMoved(touchesAt({{id, p}})); }
    void touchEnded(int id, engine::Vec2 p) { play().onTouchesEnded(touchesAt({{id, p}})); }
};

inline std::vector<engine::Touch*>
PlayFixture::touchesAt(std::initializer_list<std::pair<int, engine::Vec2>> at) {
    std::vector<engine::Touch*> touches;
    for (auto& [id, p] : at)
        touches.push_back(engine::Touch::create(id, engine::Director::instance().convertToUI(p)));
    return touches;
}
