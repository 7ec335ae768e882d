// The play scene's display and dialogs on screens of every shape: the counters, chest icons,
// buttons, toast and help stay on screen and apart, and each dialog's pieces stay inside it.
#include "PlayFixture.h"

#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "game/CompletedDialog.h"
#include "game/PauseDialog.h"
#include "support/SceneGeometry.h"
#include "support/TempStore.h"

using namespace engine;

namespace {
bool drawsSomething(const Node* node) {
    return node->isVisible() &&
           (dynamic_cast<const Sprite*>(node) || dynamic_cast<const Label*>(node));
}
} // namespace

class PlayFit : public PlayFixture, public ::testing::WithParamInterface<Screen> {
  protected:
    int level() const override { return 3; } // chests and a finish
    Size screenSize() const override {
        return Size(float(GetParam().width), float(GetParam().height));
    }
    void SetUp() override {
        PlayFixture::SetUp();
        startPlay();
    }
    Rect screen() const {
        Size visible = Director::instance().getVisibleSize();
        return Rect(0, 0, visible.width, visible.height);
    }
    // Two chests emptied, then the finish touched: two icons and the toast.
    void fillTheDisplay() {
        play().setTouchEnabled(false);
        for (int tag : {1004, 1005}) {
            hero().setPosition(play().tileMap->getChildByTag(tag)->getPosition() + Vec2(20, 80));
            play().keyCount = 1;
            for (int i = 0; i < 22; ++i)
                play().updateContact(0);
        }
        hero().setPosition({940, 99});
        play().updateContact(0);
        runFrames(150);               // icons shrunk, toast in place
        play().setTouchEnabled(true); // the buttons show
    }
    // The pieces of the display, each with its box on screen.
    std::vector<std::pair<std::string, Rect>> displayPieces() {
        std::vector<std::pair<std::string, Rect>> pieces;
        for (Node* child : play().getChildren()) {
            if (!child->isVisible()) continue;
            if (dynamic_cast<Menu*>(child)) {
                for (Node* button : child->getChildren())
                    pieces.emplace_back("button", worldBox(button));
            } else if (child->getLocalZOrder() == 100 && drawsSomething(child)) {
                pieces.emplace_back(child->getName().empty() ? "counter or arrow"
                                                             : child->getName(),
                                    worldBox(child));
            }
        }
        return pieces;
    }
    void expectInside(Node* panel) {
        Rect outer = worldBox(panel);
        EXPECT_TRUE(contains(screen(), outer)) << describe(outer);
        forEachNode(panel, [&](Node* node) {
            if (node != panel && drawsSomething(node)) {
                EXPECT_TRUE(contains(outer, worldBox(node))) << describe(worldBox(node));
            }
        });
    }

    TempStore store{"fit"};
};

TEST_P(PlayFit, DisplayPiecesStayOnScreenAndApart) {
    fillTheDisplay();
    auto pieces = displayPieces();
    // 3 counters, 2 arrows, 2 buttons, 3 chest places, 2 icons, the toast
    ASSERT_EQ(pieces.size(), 13u);
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_TRUE(contains(screen(), pieces[i].second))
            << pieces[i].first << " " << describe(pieces[i].second);
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            bool apart = !pieces[i].second.intersectsRect(pieces[j].second);
            // The arrows are only pictures beside each other; the rest must not touch.
            if (pieces[i].first == "counter or arrow" && pieces[j].first == "counter or arrow" &&
                pieces[i].second.getMinY() < 200 && pieces[j].second.getMinY() < 200)
                continue;
            // An emptied chest's icon covers its place.
            auto names = std::minmax(pieces[i].first, pieces[j].first);
            if (names == std::minmax(std::string("CHEST_GOLD"), std::string("CHEST_PLACE")) &&
                pieces[i].second.getMidX() == pieces[j].second.getMidX())
                continue;
            EXPECT_TRUE(apart) << pieces[i].first << " " << describe(pieces[i].second) << " and "
                               << pieces[j].first << " " << describe(pieces[j].second);
        }
    }
}

TEST_P(PlayFit, DialogPiecesStayInsideTheirPanels) {
    play().gameOver(false);
    runFrames(70);
    expectInside(dialogCompleted->getChildByName("BOX"));
    dialogCompleted->setVisible(false);

    dialogCompleted->show(true, 4, 1, true);
    runFrames(70);
    forEachNode(dialogCompleted->getChildByName("BOX_OVER"), [&](Node* node) {
        if (drawsSomething(node)) {
            EXPECT_TRUE(contains(screen(), worldBox(node))) << describe(worldBox(node));
        }
    });
}

TEST_P(PlayFit, PausePanelFitsTheScreen) {
    dialogPause->show();
    runFrames(70);
    Node* panel = nullptr;
    for (Node* child : dialogPause->getChildren())
        if (dynamic_cast<Sprite*>(child)) panel = child;
    ASSERT_NE(panel, nullptr);
    expectInside(panel);
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayFit,
                         ::testing::Values(Screen{1024, 768}, Screen{1080, 720}, Screen{1280, 800},
                                           Screen{1280, 720}, Screen{2560, 1080}));
