/*
 * Drives the event dispatcher with touches, keys, controller input and focus loss, and checks who
 * hears them. The fixture puts a layer into the running scene and a menu with one button on top of
 * it, so a touch that begins on the button goes to the menu and one that begins elsewhere goes to
 * the layer. Points are written in scene units and turned into view pixels before they are sent.
 * Results are read from counters in the layer, from the list of taps, or from a log that joins
 * several kinds of event in the order they came.
 */
#include "support/SceneFixture.h"

#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

#include <string>

using namespace engine;

namespace {
// Counts touches rather than calls, so one call with two touches adds two. Presses go to pressed
// and releases to keys.
class TouchLayer : public Layer {
  public:
    static TouchLayer* create() { return createAutoreleased<TouchLayer>(); }
    void onTouchesBegan(const std::vector<Touch*>& t) override { began += int(t.size()); }
    void onTouchesEnded(const std::vector<Touch*>& t) override { ended += int(t.size()); }
    void onTouchesCancelled(const std::vector<Touch*>& t) override { cancelled += int(t.size()); }
    void onKeyPressed(KeyCode key) override { pressed.push_back(key); }
    void onKeyReleased(KeyCode key) override { keys.push_back(key); }
    int began = 0, ended = 0, cancelled = 0;
    std::vector<KeyCode> pressed, keys;
};

// The frame's rect sets the sprite's size, and with it the area in which a button made of it takes
// touches.
Sprite* box(float w, float h) {
    Texture* texture = Texture::createPlaceholder("box");
    return Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, w, h)));
}
} // namespace

class Input : public SceneFixture {
  protected:
    void SetUp() override {
        SceneFixture::SetUp();
        layer = TouchLayer::create();
        layer->setTouchEnabled(true);
        layer->setKeyboardEnabled(true);
        scene->addChild(layer);
        // Two separate boxes, since a node can have just one parent and the item shows one or the
        // other.
        button = MenuItemSprite::create(box(100, 50), box(100, 50),
                                        [this](Ref* sender) { taps.push_back(sender); });
        button->setPosition(200, 100); // covers x 150..250, y 75..125 in scene units
        menu = Menu::create(button);
        // With the menu at the origin, the button's position is also its place in the scene.
        menu->setPosition(0, 0);
        layer->addChild(menu, 10);
    }
    // Scene units in, view pixels (800 x 480, origin top-left) to the dispatcher.
    static Vec2 view(float x, float y) { return Director::instance().convertToUI({x, y}); }
    EventDispatcher& input = EventDispatcher::instance();
    TouchLayer* layer = nullptr;
    MenuItemSprite* button = nullptr;
    Menu* menu = nullptr;
    std::vector<Ref*> taps;
};

// The menu keeps the whole touch from the layer. The finger may drift by 10 units and still tap,
// as (210, 110) lies inside the button.
TEST_F(Input, MenuTakesATouchThatBeginsOnItsButton) {
    input.touchBegan(1, view(200, 100));
    EXPECT_TRUE(button->isSelected());
    EXPECT_TRUE(button->getSelectedImage()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    input.touchEnded(1, view(210, 110));
    EXPECT_EQ(taps, std::vector<Ref*>{button});
    EXPECT_EQ(layer->began + layer->ended, 0);
}

TEST_F(Input, PausedNodesHearNoTouchesUntilResumed) {
    layer->pause();
    menu->pause();
    // One point is on the button and one on the bare layer, so a single pass tests both paused
    // nodes, and the same pass after resuming shows that both hear again.
    for (Vec2 at : {view(200, 100), view(600, 400)}) {
        input.touchBegan(1, at);
        input.touchEnded(1, at);
    }
    EXPECT_EQ(layer->began + layer->ended, 0);
    EXPECT_TRUE(taps.empty());
    layer->resume();
    menu->resume();
    for (Vec2 at : {view(200, 100), view(600, 400)}) {
        input.touchBegan(1, at);
        input.touchEnded(1, at);
    }
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(taps, std::vector<Ref*>{button});
}

// A touch stays with the node that took its beginning, wherever it ends.
TEST_F(Input, TouchElsewhereReachesTheLayer) {
    input.touchBegan(1, view(500, 300));
    input.touchEnded(1, view(200, 100)); // ending over the button is no tap
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
    EXPECT_TRUE(taps.empty());
}

// The selected look follows the finger out and back in, but the place where it lifts decides the
// tap.
TEST_F(Input, LeavingTheButtonBeforeLiftingIsNoTap) {
    input.touchBegan(1, view(200, 100));
    input.touchMoved(1, view(600, 300));
    EXPECT_FALSE(button->isSelected());
    input.touchMoved(1, view(200, 100));
    EXPECT_TRUE(button->isSelected());
    input.touchEnded(1, view(700, 300));
    EXPECT_TRUE(taps.empty());
}

TEST_F(Input, HiddenOrDisabledButtonsDoNotTakeTouches) {
    // The unary plus turns each lambda into a plain function pointer; as lambdas they have
    // different types and could not share one list.
    for (auto hide : {+[](Menu*m, MenuItem*) { m->setVisible(false); },
                      +[](Menu*, MenuItem*b) { b->setEnabled(false); }}) {
        // Undoes the round before, so that each way of switching the button off is tested alone.
        menu->setVisible(true);
        button->setEnabled(true);
        hide(menu, button);
        layer->began = 0;
        input.touchBegan(1, view(200, 100));
        input.touchEnded(1, view(200, 100));
        EXPECT_EQ(layer->began, 1);
        EXPECT_TRUE(taps.empty());
    }
}

// The second finger lifts first, and its end must reach the layer without touching the press that
// the first still holds on the button.
TEST_F(Input, TwoFingersAtOnce) {
    input.touchBegan(1, view(200, 100)); // on the button
    input.touchBegan(2, view(600, 300)); // on the layer
    input.touchEnded(2, view(600, 300));
    input.touchEnded(1, view(200, 100));
    EXPECT_EQ(layer->began, 1);
    EXPECT_EQ(layer->ended, 1);
    EXPECT_EQ(taps.size(), 1u);
}

TEST_F(Input, KeysReachEnabledLayersOnly) {
    input.keyPressed(KeyCode::BACK);
    input.keyReleased(KeyCode::BACK);
    layer->setKeyboardEnabled(false);
    input.keyPressed(KeyCode::BACK);
    input.keyReleased(KeyCode::BACK);
    EXPECT_EQ(layer->pressed, std::vector<KeyCode>{KeyCode::BACK});
    EXPECT_EQ(layer->keys, std::vector<KeyCode>{KeyCode::BACK});
    // Pins the number itself, so that reordering the key codes shows up here.
    EXPECT_EQ(static_cast<int>(KeyCode::BACK), 6);
}

TEST_F(Input, DisabledLayerGetsNoTouches) {
    layer->setTouchEnabled(false);
    input.touchBegan(1, view(500, 300));
    EXPECT_EQ(layer->began, 0);
}

namespace {
// Writes every controller and focus event it hears, and the layer's keys and touch ends, into
// one log, so the order across kinds shows.
struct HeldInputLog {
    // The callbacks hold this object's address, so it must not be copied or moved once made.
    explicit HeldInputLog(Node* owner) {
        controller = EventListenerController::create();
        controller->onButtonPressed = [this](ControllerButton b) { add("down", int(b)); };
        controller->onButtonReleased = [this](ControllerButton b) { add("up", int(b)); };
        controller->onAxisMoved = [this](ControllerAxis a, float v) {
            add("axis", int(a), std::to_string(v));
        };
        focus = EventListenerFocus::create();
        focus->onFocusLost = [this] { entries.push_back("focus lost"); };
        keyboard = EventListenerKeyboard::create();
        keyboard->onKeyReleased = [this](KeyCode k) { add("key up", int(k)); };
        touch = EventListenerTouchAllAtOnce::create();
        touch->onTouchesCancelled = [this](const std::vector<Touch*>& t) {
            add("touch cancelled", t[0]->getId());
        };
        auto& events = EventDispatcher::instance();
        // The list type is spelled out because the four pointers have different types, from which
        // none could be deduced.
        for (EventListener* l : std::initializer_list<EventListener*>{controller.get(), focus.get(),
                                                                      keyboard.get(), touch.get()})
            events.addEventListenerWithSceneGraphPriority(l, owner);
    }
    void add(const char* what, int id, const std::string& value = "") {
        // std::to_string writes a float with six decimals, so -0.5 on axis 0 becomes "axis 0
        // -0.500000".
        entries.push_back(std::string(what) + " " + std::to_string(id) +
                          (value.empty() ? "" : " " + value));
    }
    RefPtr<EventListenerController> controller;
    RefPtr<EventListenerFocus> focus;
    RefPtr<EventListenerKeyboard> keyboard;
    RefPtr<EventListenerTouchAllAtOnce> touch;
    std::vector<std::string> entries;
};
} // namespace

TEST_F(Input, ControllerEventsReachControllerListeners) {
    HeldInputLog log(layer);
    input.controllerButtonPressed(ControllerButton::A);
    input.controllerAxisMoved(ControllerAxis::LEFT_X, -0.5f);
    input.controllerButtonReleased(ControllerButton::A);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"down 0", "axis 0 -0.500000", "up 0"}));
}

// KEY_A, START and LEFT_Y are released or centred beforehand and must not be let go again. Still
// held are the left arrow, DPAD_LEFT, LEFT_X at 0.75 and touch 3; they are let go in that order,
// the axis by a move to 0, before the focus listener is told.
TEST_F(Input, LosingTheFocusLetsGoOfWhatIsHeldThenTells) {
    HeldInputLog log(layer);
    input.keyPressed(KeyCode::LEFT_ARROW);
    input.keyPressed(KeyCode::KEY_A);
    input.keyReleased(KeyCode::KEY_A);
    input.controllerButtonPressed(ControllerButton::START);
    input.controllerButtonPressed(ControllerButton::DPAD_LEFT);
    input.controllerButtonReleased(ControllerButton::START);
    input.controllerAxisMoved(ControllerAxis::LEFT_X, 0.75f);
    input.controllerAxisMoved(ControllerAxis::LEFT_Y, 0.25f);
    input.controllerAxisMoved(ControllerAxis::LEFT_Y, 0.0f); // centred again
    input.touchBegan(3, view(500, 300));
    log.entries.clear();

    input.focusLost();
    EXPECT_EQ(log.entries, (std::vector<std::string>{
                               "key up " + std::to_string(int(KeyCode::LEFT_ARROW)),
                               "up " + std::to_string(int(ControllerButton::DPAD_LEFT)),
                               "axis 0 0.000000",
                               "touch cancelled 3",
                               "focus lost",
                           }));
    // This list was not cleared, so the ordinary release of KEY_A stands before the one made by
    // the focus loss.
    EXPECT_EQ(layer->keys, std::vector<KeyCode>({KeyCode::KEY_A, KeyCode::LEFT_ARROW}));
    EXPECT_EQ(layer->cancelled, 1);

    log.entries.clear();
    input.focusLost();
    EXPECT_EQ(log.entries, std::vector<std::string>{"focus lost"}) << "nothing is held now";
}

TEST_F(Input, ListenersOfANodeNotRunningHearNothing) {
    // Has no parent and is never entered, so listeners tied to it or to its child stay silent.
    Node* offstage = Node::create();
    HeldInputLog log(offstage);
    auto* keys = TouchLayer::create();
    keys->setKeyboardEnabled(true);
    offstage->addChild(keys);
    input.keyPressed(KeyCode::SPACE);
    input.controllerButtonPressed(ControllerButton::A);
    input.controllerAxisMoved(ControllerAxis::LEFT_X, 1.0f);
    input.focusLost();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(keys->pressed.empty() && keys->keys.empty());
    // The test sends no release for the space key; the running layer got this one from the focus
    // loss.
    EXPECT_EQ(layer->keys, std::vector<KeyCode>{KeyCode::SPACE}) << "the running layer's key";
}
