// A window whose picture changes at every step: a sprite gliding over a full-screen picture.
// For measuring frames shown per second and the cost of drawing them, side by side with a
// bare SDL window (see docs/performance.md); it runs until the window is closed.
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/platform/Runner.h"

namespace {

class MovingApplication : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override {
        using namespace engine;
        Director& director = Director::instance();
        if (!director.getOpenGLView()) director.setOpenGLView(View::createWithTitle("moving"));
        director.setAnimationInterval(1.0 / 60);
        director.setDesignResolutionSize(800, 480);
        Scene* scene = Scene::create();
        Sprite* background = Sprite::create("res/bg/land.png");
        background->setPosition(400, 240);
        scene->addChild(background);
        Sprite* glider = Sprite::create("res/logo.png");
        glider->setPosition(150, 240);
        auto* there = MoveBy::create(2, Vec2(500, 0));
        auto* back = MoveBy::create(2, Vec2(-500, 0));
        glider->runAction(RepeatForever::create(Sequence::create(there, back)));
        scene->addChild(glider);
        director.runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { engine::Director::instance().stopAnimation(); }
    void applicationWillEnterForeground() override {
        engine::Director::instance().startAnimation();
    }
};

} // namespace

int main() {
    engine::RunOptions options;
    options.width = 800, options.height = 480;
    options.mute = true;
    options.resourceDirs.push_back(NIMBOLARK_SOURCE_DIR);
    MovingApplication app;
    return engine::Runner::run(app, options);
}
