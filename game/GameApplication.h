#pragma once
#include "engine/core/Application.h"

// The application object: sets up the screen and starts the first scene.
class GameApplication : public engine::Application {
  public:
    GameApplication();
    ~GameApplication() override;
    void applicationWillLaunch() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;
    // A level to start in, skipping the splash and the menu; 0 for the normal start.
    void setStartLevel(int level) { startLevel = level; }

  private:
    int startLevel = 0;
};
