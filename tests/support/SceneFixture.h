#pragma once
// A running scene on a clean director, stepped frame by frame.
#include "engine/core/Director.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

class SceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        auto& director = engine::Director::instance();
        director.reset();
        director.setOpenGLView(engine::View::createWithTitle("test"));
        director.setDesignResolutionSize(800, 480);
        scene = makeScene();
        director.runWithScene(scene);
        director.mainLoop(); // enters the scene
    }
    void TearDown() override {
        engine::Director::instance().reset();
        engine::setLogToStderr(true);
    }
    virtual engine::Scene* makeScene() { return engine::Scene::create(); }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::instance().mainLoop();
    }

    engine::Scene* scene = nullptr;
};
