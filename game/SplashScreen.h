#pragma once
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

#include <string>

// The first scene: shows the logo while the sheets and animations load, then fades to the menu.
class SplashScreen : public engine::LayerColor {
  public:
    static engine::Scene* createScene();
    static SplashScreen* create() { return engine::createAutoreleased<SplashScreen>(); }
    bool init() override;

    // Loads the sheets after the loading sheet, reads the fonts and registers every named
    // animation.
    static void loadAssets();
    // Registers the animation of the frames "<prefix>1.png" .. "<prefix><frames>.png".
    static void initAnim(const std::string& name, int frames, float delay,
                         const std::string& prefix);
    void GoToMainMenuScene(float dt);
};
