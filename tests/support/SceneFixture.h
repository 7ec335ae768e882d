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
        engine::View* view = engine::View::createWithTitle("test");
        view->setFrameSize(screenSize());
        director.setOpenGLView(view);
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
    // The screen in pixels; the scene is 480 units high and as wide as its shape makes it.
    virtual engine::Size screenSize() const { return {800, 480}; }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::instance().mainLoop();
    }

    engine::Scene* scene = nullptr;
};
