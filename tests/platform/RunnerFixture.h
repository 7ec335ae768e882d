#pragma once
// Headless runs of a small test application whose first scene a test builds.
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/Runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

class TestApplication : public engine::Application {
  public:
    std::function<engine::Scene*()> firstScene;
    std::function<void()> willLaunch;

    void applicationWillLaunch() override {
        if (willLaunch) willLaunch();
    }

    bool applicationDidFinishLaunching() override {
        auto& director = engine::Director::instance();
        if (!director.getOpenGLView())
            director.setOpenGLView(engine::View::createWithTitle("Test"));
        director.setAnimationInterval(1.0 / 60);
        director.setDesignResolutionSize(800, 480);
        engine::log("LAUNCHED");
        director.runWithScene(firstScene());
        return true;
    }
    void applicationDidEnterBackground() override {
        engine::Director::instance().stopAnimation();
        engine::log("BACKGROUND");
    }
    void applicationWillEnterForeground() override {
        engine::Director::instance().startAnimation();
        engine::log("FOREGROUND");
    }
};

class RunnerFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        dir = std::filesystem::path(::testing::TempDir()) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        options.headless = true;
    }
    void TearDown() override {
        engine::Runner::setPlayStateProvider({});
        engine::setLogToStderr(true);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name)) << text;
        return path(name);
    }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::vector<std::string> lines(const std::string& file) {
        std::istringstream in(read(file));
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }
    int run() { return engine::Runner::run(app, options); }
    // Runs with the replay file `name` holding `replay`; the trace's lines, or the exit code.
    std::vector<std::string> traceOfReplay(const std::string& name, const std::string& replay) {
        options.replayFile = write(name, replay);
        options.traceFile = path("trace.jsonl");
        if (int code = run()) return {"exit code " + std::to_string(code)};
        return lines(options.traceFile);
    }

    std::filesystem::path dir;
    TestApplication app;
    engine::RunOptions options;
};
