/*
 * Shows the logo and a looping loading animation, then fills the sprite-frame, font and animation
 * caches, all within init. A one-shot timer set there later replaces the scene with the main menu.
 * The order matters: an animation finds its frames by name in the sprite-frame cache, so a sheet
 * has to be added before the animations drawn from it are built.
 */
#include "game/SplashScreen.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/Animate.h"
#include "engine/core/AnimationCache.h"
#include "engine/core/BitmapFont.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrameCache.h"
#include "engine/core/TransitionFade.h"
#include "game/Definition.h"
#include "game/MainScene.h"

#include <cstdio>

using namespace engine;

namespace {
struct NamedAnimation {
    const char* name;
    const char* prefix;
    int frames;
    float delay;
};

// The cache name and the frame prefix may differ: anim_smoke is built from s1.png to s10.png. The
// asset test keeps its own copy of the names, prefixes and counts, so a change here belongs there
// too.
constexpr NamedAnimation animations[] = {
    {"anim_coin", "coin", 5, 0.2f},
    {"anim_twinkle", "twinkle", 20, 0.06f},
    {"anim_explosion", "ex", 5, 0.1f},
    {"bat", "bat", 2, 0.2f},
    {"snail", "snail", 2, 0.1f},
    {"flyFly", "flyFly", 2, 0.1f},
    {"bee", "bee", 2, 0.1f},
    {"barnacle", "barnacle", 2, 0.1f},
    {"slime", "slime", 2, 0.1f},
    {"poker", "poker", 2, 0.5f},
    {"anim_smoke", "s", 10, 0.1f},
    {"anim_ex_ghost", "exghost", 14, 0.1f},
    {"anim_smoke_land", "exland", 21, 0.02f},
    {"anim_fire_shoot", "fire", 3, 0.1f},
    {"anim_ghost", "ghost", 2, 0.2f},
};

Animation* framesAnimation(int frames, float delay, const std::string& prefix) {
    Animation* animation = Animation::create();
    // Picture numbers start at 1, so 5 frames of "coin" are coin1.png to coin5.png.
    for (int i = 1; i <= frames; ++i) {
        char name[128];
        std::snprintf(name, sizeof name, "%s%d.png", prefix.c_str(), i);
        SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
        if (!frame) logError("animation frame \"%s\" not found", name);
        animation->addSpriteFrame(frame);
    }
    // The delay holds for one frame, not the whole run: anim_twinkle takes 20 * 0.06 = 1.2
    // seconds.
    animation->setDelayPerUnit(delay);
    return animation;
}
} // namespace

Scene* SplashScreen::createScene() {
    Scene* scene = Scene::create();
    scene->addChild(SplashScreen::create());
    return scene;
}

bool SplashScreen::init() {
    if (!LayerColor::initWithColor(Color4B(255, 255, 255, 255))) return false;
    Definition::init();
    scheduleOnce(&SplashScreen::GoToMainMenuScene, 2.0f);

    Size visible = Director::instance().getVisibleSize();
    Vec2 origin = Director::instance().getVisibleOrigin();
    Sprite* logo = Sprite::create("logo.png");
    logo->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    addChild(logo);

    // Added ahead of the sheets in loadAssets because the animation built just below already needs
    // its frames.
    SpriteFrameCache::instance().addSpriteFramesWithFile("res/texture/loading.plist");
    Sprite* loading = Sprite::create();
    loading->setPosition(50, 50);
    loading->runAction(RepeatForever::create(Animate::create(framesAnimation(8, 0.1f, "loading"))));
    addChild(loading);

    loadAssets();
    return true;
}

void SplashScreen::loadAssets() {
    for (const char* sheet :
         {"res/texture/texture.plist", "res/texture/objects.plist", "res/texture/effects.plist"})
        SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    // Read now, so that their pages decode beside the sheets' pictures.
    for (const char* font :
         {"res/fonts/fontScore.fnt", "res/fonts/fontText.fnt", "res/fonts/fontSign.fnt"})
        BitmapFont::get(font);
    for (const NamedAnimation& a : animations)
        initAnim(a.name, a.frames, a.delay, a.prefix);
}

void SplashScreen::initAnim(const std::string& name, int frames, float delay,
                            const std::string& prefix) {
    AnimationCache::instance().addAnimation(framesAnimation(frames, delay, prefix), name);
}

// Called by the timer from init; the elapsed time it passes is not needed.
void SplashScreen::GoToMainMenuScene(float) {
    Director::instance().replaceScene(TransitionFade::create(1.0f, MainScene::createScene()));
}
