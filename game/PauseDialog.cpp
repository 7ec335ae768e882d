#include "game/PauseDialog.h"

#include "engine/core/ActionsInstant.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Menu.h"
#include "engine/core/TransitionFade.h"
#include "game/GameMusic.h"
#include "game/KeyBindings.h"
#include "game/MenuKeys.h"
#include "game/PlayDelegate.h"
#include "game/SceneRoutes.h"
#include "game/SoundGame.h"
#include "game/Widgets.h"

using namespace engine;

namespace {
constexpr float slideSeconds = 1;
constexpr float buttonSpacing = 80;
} // namespace

PauseDialog* PauseDialog::create(PlayDelegate* delegate) {
    return createAutoreleased<PauseDialog>(delegate);
}

bool PauseDialog::init(PlayDelegate* delegate) {
    if (!initDialog(delegate)) return false;
    panel = Sprite::createWithSpriteFrameName("framePause.png");
    panel->setPosition(aboveScreen());
    panel->setCascadeOpacityEnabled(true);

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
    focus->addMenu(buttons);
    listenToMenuKeys([this] { resumeFromInput(); });
    setKeyboardEnabled(true);
    auto* pad = EventListenerController::create();
    pad->onButtonPressed = [this](ControllerButton button) {
        if (button == ControllerButton::START) resumeFromInput();
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(pad, this);
    return true;
}

void PauseDialog::show() {
    PlayDelegate* scene = getDelegate();
    if (isSliding() || !scene->isPlayOn() || scene->isAttemptOver()) return;
    setVisible(true);
    scene->setTouchEnabled(false);
    scene->freezeLevel(true);
    GameMusic::lower(true);
    focus->focus(resumeButton);
    slidingIn = true;
    resumeWhenSettled = false;
    slideToMiddle(panel, slideSeconds, [this] { settle(); });
}

void PauseDialog::settle() {
    log("DONE SHOW PAUSE");
    slidingIn = false;
    // The slide counts as running until this step ends: resume in the next.
    if (resumeWhenSettled) runAction(CallFunc::create([this] { callResume(this); }));
}

void PauseDialog::hide() {
    if (isSliding()) return;
    slideAway(panel, slideSeconds, [this] { close(); });
}

void PauseDialog::close() {
    log("DONE HIDE PAUSE");
    PlayDelegate* scene = getDelegate();
    scene->freezeLevel(false);
    GameMusic::lower(false);
    if (resumePlay)
        scene->setTouchEnabled(true);
    else
        scene->reloadGame(scene->levelNumber());
    setVisible(false);
}

bool PauseDialog::isSliding() const {
    return panel->getNumberOfRunningActions() > 0;
}

bool PauseDialog::isSettled() const {
    return isVisible() && !isSliding();
}

// ---------------------------------------------------------------- buttons and keys

void PauseDialog::callRestart(Ref*) {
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
    Director::instance().replaceScene(TransitionFade::create(1, mainMenuScene()));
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

void PauseDialog::resumeFromInput() {
    if (isSettled())
        callResume(this);
    else if (isVisible() && slidingIn)
        resumeWhenSettled = true;
}
