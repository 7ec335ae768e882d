// Broken contracts stop the run in every build, with a sentence saying what the caller did
// wrong.
#include "support/SceneFixture.h"

#include "engine/core/ActionManager.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Application.h"
#include "engine/core/EventListeners.h"
#include "engine/core/PackedPixels.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Texture.h"

#include <functional>

using namespace engine;

namespace {
// Its callbacks do nothing, as the test needs just its construction: the case with two
// applications makes the second while the first still lives.
class NoApplication : public Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
} // namespace

// EXPECT_DEATH runs each case in a child process, so a scene or listener that one case leaves
// behind cannot reach the next.
TEST(Contracts, EachBrokenContractStopsTheRunSayingWhatWentWrong) {
    // This style starts the test binary afresh for each death check, instead of forking a process
    // that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        // Goes into the regular expression below unescaped, so keep it free of characters such as
        // brackets that mean something there.
        const char* message;
        std::function<void()> breakIt;
    };
    std::vector<Case> cases = {
        {"addChild was given no node", [] { Node::create()->addChild(nullptr); }},
        {"added as a child of itself",
         [] {
             Node* node = Node::create();
             node->addChild(node);
         }},
        {"a node that has a parent was added to another",
         [] {
             Node* child = Node::create();
             Node::create()->addChild(child);
             Node::create()->addChild(child);
         }},
        {"reorderChild was given a node that is not a child",
         [] { Node::create()->reorderChild(Node::create(), 1); }},
        {"a second application was made",
         [] {
             NoApplication first;
             NoApplication second;
         }},
        {"runWithScene was called while a scene runs",
         [] {
             Director::instance().runWithScene(Scene::create());
             Director::instance().runWithScene(Scene::create());
         }},
        {"an action was run on no node",
         [] { ActionManager::instance().addAction(MoveBy::create(1, {}), nullptr); }},
        {"a listener was added twice",
         [] {
             auto* listener = EventListenerTouchAllAtOnce::create();
             EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener,
                                                                                Node::create());
             // Another node does not help: the refusal is about the listener, which is already
             // registered.
             EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener,
                                                                                Node::create());
         }},
        {"texels were asked for outside the texture",
         [] {
             uint32_t block[16];
             // A 4 x 4 block from (2, 2) would reach 6 in a texture 4 wide. The buffer has room
             // for 16 texels, so the place asked for is the one mistake.
             Texture::createPlaceholder("small", 4, 4)->copyTexels(2, 2, 4, 4, block, 16);
         }},
        {"a block of packed pixels was asked for outside the picture",
         [] {
             uint32_t pixels[16] = {}, block[16];
             // Columns 0 to 3 fit, but two rows from row 3 would need row 4 of a picture whose
             // last row is 3.
             PackedPixels(pixels, 16, 4, 4).copy(0, 3, 4, 2, block, 16);
         }},
        {"the scheduler was reset from inside one of its timers",
         [] {
             Scene* scene = Scene::create();
             // The reset has to happen during an update, so the scene is entered by hand and a
             // single step then makes its timer fire.
             scene->onEnter();
             scene->schedule([](float) { Scheduler::instance().reset(); }, 0, "reset");
             Scheduler::instance().update(1 / 60.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_DEATH(c.breakIt(), std::string("CONTRACT BROKEN: .*") + c.message);
    }
}
