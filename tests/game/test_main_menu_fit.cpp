// The main menu on screens of every shape: the left column and the level panel never overlap,
// and a tap on any button reaches that button alone.
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteFrameCache.h"
#include "engine/core/UserDefault.h"
#include "game/MainScene.h"
#include "support/SceneGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <unistd.h>

using namespace engine;

namespace {
// Walks up the parents. A node counts as within itself, and a null node is within nothing.
bool isWithin(const Node* node, const Node* ancestor) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

// Nodes that are neither sprite nor label, such as plain containers, are not counted as covering a
// button.
bool drawsSomething(const Node* node) {
    return dynamic_cast<const Sprite*>(node) || dynamic_cast<const Label*>(node);
}
} // namespace

// Builds the real main menu once for each screen size and test, with a store of its own and a
// fresh director.
class MainMenuFit : public ::testing::TestWithParam<Screen> {
  protected:
    void SetUp() override {
        setLogToStderr(false);
        FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
        // The process id keeps test runs going on side by side out of each other's store. Tests in
        // one process share the name, so a file left behind is removed before opening.
        store = std::filesystem::temp_directory_path() /
                ("nimbolark-menu-fit-" + std::to_string(::getpid()) + ".sqlite");
        std::filesystem::remove(store);
        ASSERT_TRUE(UserDefault::instance().open(store.string()));
        // Written before the scene is created, so that the menu is built from these values.
        UserDefault::instance().setIntegerForKey("currLevel", 5); // unlocked and locked buttons
        UserDefault::instance().setIntegerForKey("starLevel1", 2);

        auto& director = Director::instance();
        director.reset();
        View* view = View::createWithTitle("menu");
        view->setFrameSize(Size(float(GetParam().width), float(GetParam().height)));
        director.setOpenGLView(view);
        director.setDesignResolutionSize(800, 480);
        ASSERT_TRUE(
            SpriteFrameCache::instance().addSpriteFramesWithFile("res/texture/texture.plist"));
        director.runWithScene(MainScene::createScene());
        // One pass of the loop comes before the running scene is asked for its first child, which
        // must be the menu.
        director.mainLoop();
        menu = dynamic_cast<MainScene*>(director.getRunningScene()->getChildren().at(0));
        ASSERT_NE(menu, nullptr);
    }
    // Also runs when an ASSERT in SetUp has failed, so it may meet a half-built state. The store
    // is closed before its file is removed.
    void TearDown() override {
        Director::instance().reset();
        UserDefault::instance().close();
        std::filesystem::remove(store);
        setLogToStderr(true);
    }

    // The ghost picture, the title and the sound and social buttons.
    std::vector<Node*> leftColumn() const {
        auto& frames = SpriteFrameCache::instance();
        std::vector<Node*> pieces;
        // Only direct children are searched, so the buttons on the panel stay out. The two
        // pictures are known by their frames, and with three menu items the test expects five
        // pieces.
        for (Node* child : menu->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (sprite &&
                (sprite->getSpriteFrame() == frames.getSpriteFrameByName("outghost.png") ||
                 sprite->getSpriteFrame() == frames.getSpriteFrameByName("title.png")))
                pieces.push_back(child);
            if (dynamic_cast<Menu*>(child))
                for (Node* item : child->getChildren())
                    pieces.push_back(item);
        }
        return pieces;
    }

    std::filesystem::path store;
    MainScene* menu = nullptr;
};

TEST_P(MainMenuFit, LeftColumnAndPanelStayApartOnScreen) {
    Size visible = Director::instance().getVisibleSize();
    Rect screen(0, 0, visible.width, visible.height);
    Rect panel = worldBox(menu->getChildByName("FRAME"));
    auto pieces = leftColumn();
    ASSERT_EQ(pieces.size(), 5u);
    for (Node* piece : pieces) {
        Rect box = worldBox(piece);
        EXPECT_FALSE(box.intersectsRect(panel))
            << describe(box) << " overlaps the panel at " << describe(panel);
        // Two opposite corners are enough, as both the box and the screen are upright rectangles.
        EXPECT_TRUE(screen.containsPoint(box.origin) &&
                    screen.containsPoint({box.getMaxX(), box.getMaxY()}))
            << describe(box) << " leaves the screen";
    }
    EXPECT_TRUE(screen.containsPoint(panel.origin) &&
                screen.containsPoint({panel.getMaxX(), panel.getMaxY()}))
        << describe(panel) << " leaves the screen";

    // The right edge of the widest piece decides the gap to the panel.
    float columnRight = 0;
    for (Node* piece : pieces)
        columnRight = std::max(columnRight, worldBox(piece).getMaxX());
    float scale = menu->getChildByName("FRAME")->getScaleX();
    // The visible width follows the screen's shape: 4:3 on a height of 480 gives 640, which is too
    // narrow for both groups at full size.
    if (visible.width >= 800) {
        // From 5:3 up there is room: nothing moves.
        EXPECT_EQ(scale, 1.0f);
        EXPECT_EQ(panel.getMaxX(), visible.width - 20);
    } else {
        // Shrunk just enough: the two groups stand 8 apart.
        EXPECT_LT(scale, 1.0f);
        EXPECT_NEAR(panel.getMinX() - columnRight, 8, 0.5);
    }
    // The left column must shrink by the same factor as the panel, not just move: at a scale of
    // 0.8 a piece 100 wide has to measure 80.
    for (Node* piece : pieces)
        EXPECT_FLOAT_EQ(worldBox(piece).getMaxX() - worldBox(piece).getMinX(),
                        piece->getContentSize().width * scale);
}

TEST_P(MainMenuFit, TapOnAButtonsCentreReachesThatButtonAlone) {
    std::vector<MenuItem*> buttons;
    std::vector<Ref*> tapped;
    forEachNode(menu, [&](Node* node) {
        if (auto* item = dynamic_cast<MenuItem*>(node)) {
            // Replaces the menu's own action, so a tap is only noted and cannot change the scene
            // while the loop goes on.
            item->setCallback([&tapped](Ref* sender) { tapped.push_back(sender); });
            buttons.push_back(item);
        }
    });
    ASSERT_EQ(buttons.size(), 5u + 3u + 8u); // panel buttons, sound and social, level buttons
    auto& director = Director::instance();
    for (MenuItem* button : buttons) {
        Rect box = worldBox(button);
        Vec2 centre(box.getMidX(), box.getMidY());
        // Nothing else is drawn over it there.
        forEachNode(menu, [&](Node* other) {
            // A button's own picture and label may cover its centre, and so may a node that
            // contains the button; neither is in its way.
            if (!drawsSomething(other) || isWithin(other, button) || isWithin(button, other))
                return;
            // Both must hold: a picture drawn earlier lies beneath the button, and one drawn later
            // matters only if its box takes in the centre.
            if (Node::isDrawnAfter(other, button) && worldBox(other).containsPoint(centre))
                ADD_FAILURE() << "the button at " << describe(box) << " lies under a picture at "
                              << describe(worldBox(other));
        });
        // Emptied for each button, so the comparison below sees this tap alone and fails on no
        // answer, a wrong one or two.
        tapped.clear();
        // Boxes are in world coordinates while the dispatcher is given view coordinates, so the
        // point is converted first.
        Vec2 view = director.convertToUI(centre);
        EventDispatcher::instance().touchBegan(1, view);
        EventDispatcher::instance().touchEnded(1, view);
        EXPECT_EQ(tapped, std::vector<Ref*>{button}) << "tap at the centre of " << describe(box);
    }
}

// The first three screens are narrower than 5:3 and take the shrinking branch; 800x480 is exactly
// 5:3, the border case, and the last two are wider.
INSTANTIATE_TEST_SUITE_P(Screens, MainMenuFit,
                         ::testing::Values(Screen{1024, 768}, Screen{1080, 720}, Screen{1280, 800},
                                           Screen{800, 480}, Screen{1920, 1080},
                                           Screen{2400, 1080}),
                         [](const auto& info) {
                             // Names such as 1024x768 are unique and hold only letters and digits,
                             // as the test framework requires.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
