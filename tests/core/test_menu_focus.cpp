#include "support/SceneFixture.h"

#include "engine/core/EventListeners.h"
#include "engine/core/MenuFocus.h"
#include "engine/core/Sprite.h"

#include <string>

using namespace engine;
using Direction = MenuFocus::Direction;

namespace {
MenuItemSprite* button(float x, float y, std::vector<std::string>& pressed, std::string name) {
    auto picture = [] {
        Texture* texture = Texture::createPlaceholder("box");
        return Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 60, 40)));
    };
    auto* item = MenuItemSprite::create(picture(), picture(),
                                        [&pressed, name](Ref*) { pressed.push_back(name); });
    item->setPosition(x, y);
    item->setName(name);
    return item;
}
} // namespace

// Two rows of three, a wide gap under them, and one button of a second menu at the bottom
// left:   a b c      (y 300)
//         d e f      (y 200)
//         g          (y 60, its own menu)
class Focus : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Menu* grid = Menu::create();
        const char* names = "abcdef";
        for (int i = 0; i < 6; ++i)
            grid->addChild(button(200 + 150 * float(i % 3), i < 3 ? 300 : 200, pressed,
                                  std::string(1, names[i])));
        grid->setPosition(0, 0);
        Menu* below = Menu::create(button(150, 60, pressed, "g"));
        below->setPosition(0, 0);
        focus = MenuFocus::create();
        focus->addMenu(grid);
        focus->addMenu(below);
        scene->addChild(grid);
        scene->addChild(below);
        scene->addChild(focus);
        runFrames(1);
    }
    MenuItem* item(const std::string& name) const {
        for (Node* menu : scene->getChildren())
            if (Node* found = menu->getChildByName(name)) return static_cast<MenuItem*>(found);
        return nullptr;
    }
    std::string focused() const {
        MenuItem* item = focus->getFocusedItem();
        return item ? item->getName() : "";
    }
    MenuFocus* focus = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(Focus, MovesToTheNearestShownButtonThatWay) {
    struct Move {
        const char* from;
        Direction direction;
        const char* to; // the same as `from` when nothing lies that way
        const char* hidden = nullptr;
    };
    const Move moves[] = {
        {"a", Direction::Right, "b"},
        {"b", Direction::Down, "e"}, // in line beats the nearer d and f aside
        {"e", Direction::Left, "d"},
        {"d", Direction::Down, "g"}, // into the other menu
        {"g", Direction::Up, "d"},
        {"c", Direction::Right, "c"}, // nothing there: the focus stays
        {"a", Direction::Up, "a"},
        {"a", Direction::Right, "c", "b"}, // a hidden button is passed over
    };
    for (const Move& move : moves) {
        if (move.hidden) item(move.hidden)->setVisible(false);
        focus->focus(item(move.from));
        EXPECT_EQ(focus->move(move.direction), std::string(move.to) != move.from) << move.from;
        EXPECT_EQ(focused(), move.to) << "from " << move.from;
        if (move.hidden) item(move.hidden)->setVisible(true);
    }
}

TEST_F(Focus, ChoosePressesTheFocusedButtonOnlyWhileItsMenuShows) {
    focus->focus(item("e"));
    EXPECT_TRUE(focus->choose());
    item("e")->getParent()->setVisible(false);
    EXPECT_FALSE(focus->choose());
    EXPECT_EQ(pressed, std::vector<std::string>{"e"});
}

TEST_F(Focus, AFocusedButtonRemovedFromItsMenuGivesTheFocusUp) {
    MenuItem* removed = item("e");
    removed->setFocusMark(Node::create());
    focus->focus(removed);
    runFrames(1);                              // the mark lives on only in its button
    removed->getParent()->removeAllChildren(); // a new page of buttons, say
    EXPECT_EQ(focus->getFocusedItem(), nullptr);
    EXPECT_TRUE(focus->move(Direction::Up)); // without a focus the first button takes it
    EXPECT_EQ(focused(), "g");
    focus->choose();
    EXPECT_EQ(pressed, std::vector<std::string>{"g"});
}

TEST_F(Focus, TheScreenMayTakeAMoveOver) {
    focus->onMove = [this](Direction direction) {
        if (direction != Direction::Right || focused() != "c") return false;
        focus->focus(item("d")); // as if the next page had come
        return true;
    };
    focus->focus(item("b"));
    focus->move(Direction::Right);
    focus->move(Direction::Right);
    EXPECT_EQ(focused(), "d");
}

TEST_F(Focus, HeldDirectionRepeatsAfterTheDelayThenAtTheInterval) {
    focus->focus(item("a"));
    focus->onMove = [this](Direction) {
        pressed.push_back("move");
        return true;
    };
    focus->hold(Direction::Right);
    focus->hold(Direction::Right); // a second key the same way adds no move
    EXPECT_EQ(pressed.size(), 1u);
    runFrames(23); // 0.4 s is 24 steps of 1/60 s
    EXPECT_EQ(pressed.size(), 1u);
    runFrames(1);
    EXPECT_EQ(pressed.size(), 2u);
    runFrames(22); // then every 0.12 s: at about 7.2 steps apart
    EXPECT_EQ(pressed.size(), 5u);
    focus->letGo(Direction::Right);
    runFrames(8);
    EXPECT_EQ(pressed.size(), 6u); // the other key still holds it
    focus->letGo(Direction::Right);
    runFrames(30);
    EXPECT_EQ(pressed.size(), 6u);
}

TEST_F(Focus, AHoldBegunWhileNoButtonShowsDoesNotMoveThemLater) {
    for (Node* child : scene->getChildren())
        child->setVisible(false);
    focus->focus(item("b"));
    focus->hold(Direction::Left); // walking, say, while the dialog is hidden
    for (Node* child : scene->getChildren())
        child->setVisible(true);
    runFrames(60);
    EXPECT_EQ(focused(), "b");
}

TEST_F(Focus, DrawnForKeysHiddenFromTheFirstTouchAndBackOnHover) {
    auto& input = EventDispatcher::instance();
    focus->focus(item("a"));
    EXPECT_TRUE(item("a")->isFocused()); // nothing used yet: drawn
    float restScale = 1 / 1.1f * item("a")->getScale();
    input.touchBegan(1, Director::instance().convertToUI({700, 450}));
    input.touchEnded(1, Director::instance().convertToUI({700, 450}));
    EXPECT_FALSE(item("a")->isFocused());
    EXPECT_FLOAT_EQ(item("a")->getScale(), restScale);
    EXPECT_EQ(focused(), "a"); // kept for the next key
    input.keyPressed(KeyCode::DOWN_ARROW);
    EXPECT_TRUE(item("a")->isFocused());
    input.touchBegan(2, Director::instance().convertToUI({700, 450}));
    focus->hover({350, 300});
    EXPECT_EQ(focused(), "b");
    EXPECT_TRUE(item("b")->isFocused());
    EXPECT_FALSE(item("a")->isFocused());
}
