/*
 * Runs the pause overlay as a cycle of hidden, sliding in, settled and sliding out. show stops and
 * freezes the play scene and brings the panel down; settle marks its arrival. Restart and resume
 * record the choice in resumePlay and call hide, whose slide ends in close, where the scene is let
 * go and the choice carried out. Whether a slide is running is read from the panel's actions, and
 * most calls that would disturb one are refused. Input during the slide in is remembered and acted
 * on after it.
 */
#include "game/PauseDialog.h"

#include "engine/core/ActionsInstant.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Menu.h"
#include "engine/core/TransitionFade.h"
#include "game/GameMusic.h"
#include "game/KeyBindings.h"
#include "game/MainScene.h"
#include "game/MenuKeys.h"
#include "game/PlayScene.h"
#include "game/SoundGame.h"
#include "game/Widgets.h"

using namespace engine;

namespace {
// Used for the way in and the way out alike.
constexpr float slideSeconds = 1;
constexpr float buttonSpacing = 80;

Size visibleSize() {
    return Director::instance().getVisibleSize();
}
} // namespace

PauseDialog* PauseDialog::create(PlayScene* delegate) {
    auto* dialog = new PauseDialog(delegate);
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

// The scene is kept as a bare pointer and not owned, so it must outlive the dialog's use of it.
PauseDialog::PauseDialog(PlayScene* delegate) {
    setDelegate(delegate);
}

bool PauseDialog::init() {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 50))) return false;
    setVisible(false);
    Size visible = visibleSize();
    panel = Sprite::createWithSpriteFrameName("framePause.png");
    // Parked with its centre half a screen above the top edge: at a visible height of 640 that is
    // y 960. hide sends it back to the same place.
    panel->setPosition(visible.width / 2, visible.height * 1.5f);
    panel->setCascadeOpacityEnabled(true);

    // The rows go down from top in steps of buttonSpacing: restart at top, resume 80 below, main
    // menu 160 and exit 240.
    float x = panel->getContentSize().width / 2;
    float top = panel->getContentSize().height - 100;
    resumeButton = menuButton(
        "btnResume1.png", "btnResume2.png", [this](Ref* s) { callResume(s); }, x,
        top - buttonSpacing);
    Menu* buttons = Menu::create(
        menuButton(
            "btnRestart1.png", "btnRestart2.png", [this](Ref* s) { callRestart(s); }, x, top),
        resumeButton,
        menuButton(
            "btnMain1.png", "btnMain2.png", [this](Ref* s) { callBackScene(s); }, x,
            top - 2 * buttonSpacing),
        menuButton(
            "btnExit1.png", "btnExit2.png", [this](Ref* s) { callExit(s); }, x,
            top - 3 * buttonSpacing));
    buttons->setPosition(0, 0);
    panel->addChild(buttons);
    addChild(panel);
    focus = MenuFocus::create();
    focus->addMenu(buttons);
    MenuKeys::listen(focus, [this] { resumeFromInput(); });
    addChild(focus);
    setKeyboardEnabled(true);
    // MenuKeys acts on A, B and the d-pad but not on Start, so Start needs a listener of its own.
    auto* pad = EventListenerController::create();
    pad->onButtonPressed = [this](ControllerButton button) {
        if (button == ControllerButton::START) resumeFromInput();
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(pad, this);
    return true;
}

void PauseDialog::show() {
    PlayScene* scene = getDelegate();
    if (isSliding() || !scene->isPlayOn() || scene->isAttemptOver()) return;
    setVisible(true);
    scene->setTouchEnabled(false);
    scene->freezeLevel(true);
    GameMusic::lower(true);
    // Each opening starts again on resume, wherever the focus was left the last time.
    focus->focus(resumeButton);
    slidingIn = true;
    // Clears a request left from an earlier opening, which would otherwise close the panel as soon
    // as it settled.
    resumeWhenSettled = false;
    Size visible = visibleSize();
    slidePanel(panel, slideSeconds, Vec2(visible.width / 2, visible.height / 2), 255,
               [this] { settle(); });
}

void PauseDialog::settle() {
    log("DONE SHOW PAUSE");
    slidingIn = false;
    // The slide counts as running until this step ends: resume in the next.
    if (resumeWhenSettled) runAction(CallFunc::create([this] { callResume(this); }));
}

void PauseDialog::hide() {
    if (isSliding()) return;
    Size visible = visibleSize();
    slidePanel(panel, slideSeconds, Vec2(visible.width / 2, visible.height * 1.5f), 0,
               [this] { close(); });
}

void PauseDialog::close() {
    log("DONE HIDE PAUSE");
    PlayScene* scene = getDelegate();
    scene->freezeLevel(false);
    GameMusic::lower(false);
    // The level is unfrozen for both choices; only then does play go on or the level reload. hide
    // without a fresh choice would use the last one, or at first false, which restarts.
    if (resumePlay)
        scene->setTouchEnabled(true);
    else
        scene->reloadGame(scene->level);
    setVisible(false);
}

bool PauseDialog::isSliding() const {
    // Any action on the panel counts as a slide, so an endless one, such as a pulse, would block
    // show, hide, restart and resume for good.
    return panel->getNumberOfRunningActions() > 0;
}

bool PauseDialog::isSettled() const {
    return isVisible() && !isSliding();
}

// ---------------------------------------------------------------- buttons and keys

void PauseDialog::callRestart(Ref*) {
    // The click sounds even when the press is then ignored.
    SoundGame::playClick();
    if (isSliding()) return; // the choice that started a slide stands
    resumePlay = false;
    hide();
}

void PauseDialog::callResume(Ref*) {
    SoundGame::playClick();
    if (isSliding()) return; // the choice that started a slide stands
    resumePlay = true;
    hide();
}

void PauseDialog::callBackScene(Ref*) {
    SoundGame::playClick();
    Director::instance().replaceScene(TransitionFade::create(1, MainScene::createScene()));
}

void PauseDialog::callExit(Ref*) {
    SoundGame::playClick();
    Director::instance().end();
}

// The keys that open the panel during play close it again: on the press, as they open it.
void PauseDialog::onKeyPressed(KeyCode key) {
    if (KeyBindings::isBound(KeyBindings::Action::Pause, key) &&
        !KeyBindings::isBound(KeyBindings::Action::Back, key))
        resumeFromInput(); // a back key has resumed already
}

// At rest this resumes at once; during the slide in it leaves a note for settle. While hidden or
// sliding out it does nothing, and slidingIn is what tells the two slides apart.
void PauseDialog::resumeFromInput() {
    if (isSettled())
        callResume(this);
    else if (isVisible() && slidingIn)
        resumeWhenSettled = true;
}
