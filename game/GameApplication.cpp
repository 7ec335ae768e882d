/*
 * Carries the application through start-up and picks the first scene. With a start level or a
 * draft map, pictures are preloaded before the display starts and the play scene runs at once;
 * otherwise the splash screen comes first. Going to the background stops the director's animation,
 * and returning starts it again.
 */
#include "game/GameApplication.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "game/Definition.h"
#include "game/PlayScene.h"
#include "game/SplashScreen.h"

#include <algorithm>

using namespace engine;

// The design resolution: 480 units high, the width follows the screen.
static const Size designSize(800, 480);

GameApplication::GameApplication() = default;
GameApplication::~GameApplication() = default;

void GameApplication::initGLContextAttrs() {
    setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

void GameApplication::applicationWillLaunch() {
    // A level played directly: the level's pictures, then the sheets, decode while the display
    // starts.
    if (startLevel == 0 && !PlayScene::isDraft()) return;
    // A draft without a start level has startLevel 0 and counts as level 1. The test and this
    // number must match those in applicationDidFinishLaunching(), or the wrong pictures are
    // preloaded.
    PlayScene::preloadPictures(std::max(startLevel, 1));
    SplashScreen::loadAssets();
}

bool GameApplication::applicationDidFinishLaunching() {
    Director& director = Director::instance();
    if (!director.getOpenGLView()) director.setOpenGLView(View::createWithTitle("Nimbolark"));
    director.setAnimationInterval(1.0 / 60);
    director.setDesignResolutionSize(designSize.width, designSize.height);
    // Read after the design resolution is set, so the width is in design units: 1000 wide gives a
    // scaleX of 1.25.
    Size visible = director.getVisibleSize();
    Definition::scaleX = visible.width / 800;
    log("WIDTH %f SCALE: X %f || HEIGHT %f SCALE Y %f", visible.width, Definition::scaleX,
        visible.height, 0.0);
    if (startLevel > 0 || PlayScene::isDraft()) {
        Definition::init();
        PlayScene::setPlayedDirectly(true);
        director.runWithScene(PlayScene::createScene(std::max(startLevel, 1)));
    } else {
        director.runWithScene(SplashScreen::createScene());
    }
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    Director::instance().stopAnimation();
}
void GameApplication::applicationWillEnterForeground() {
    Director::instance().startAnimation();
}
