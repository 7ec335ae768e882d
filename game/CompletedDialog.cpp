/*
 * Builds two faces once, a completed panel and a game-over panel, and parks both above the screen
 * for reuse. show() picks one, turns the play scene's touches off, lowers the music and slides the
 * face in. A play button then calls hide(), which slides the face out and ends in closeGameOver()
 * or closeCompleted(), where the play delegate is told how to go on. isGameOver and
 * nextLevelNumber, set by show(), steer those later steps, so show() has to come before hide().
 * The home button, and "next" after the last level, leave the scene without a close step.
 */
#include "game/CompletedDialog.h"

#include "engine/core/Check.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Menu.h"
#include "engine/core/TransitionFade.h"
#include "game/AdmobHelper.h"
#include "game/Definition.h"
#include "game/GameMusic.h"
#include "game/LevelFormat.h"
#include "game/MenuKeys.h"
#include "game/PlayDelegate.h"
#include "game/Race.h"
#include "game/SceneRoutes.h"
#include "game/SoundGame.h"
#include "game/Widgets.h"

#include <string>

using namespace engine;

namespace {
constexpr int lastLevel = levelformat::levelCount;
constexpr int maxStars = 3;
constexpr float slideInSeconds = 1;
constexpr float slideOutSeconds = 0.5f;
const char* const textFont = "res/fonts/fontText.fnt";
const char* const scoreFont = "res/fonts/fontScore.fnt";
// Once a face has slid in: its line in the log, and the advert.
std::function<void()> shownLine(const char* line) {
    // The lambda keeps the pointer, not the text, and runs when the slide ends, so the line must
    // outlive the call; the callers pass string literals.
    return [line] {
        logLine(line);
        AdmobHelper::showAd();
    };
}
} // namespace

CompletedDialog* CompletedDialog::create(PlayDelegate* delegate) {
    return createAutoreleased<CompletedDialog>(delegate);
}

bool CompletedDialog::init(PlayDelegate* delegate) {
    if (!initDialog(delegate)) return false;
    Size visible = visibleSize();
    buildCompletedFace();
    buildGameOverFace(visible);
    listenToMenuKeys([] {}); // the faces have no way back but their buttons
    return true;
}

void CompletedDialog::buildCompletedFace() {
    box = Sprite::createWithSpriteFrameName("frameCompleted.png");
    box->setPosition(aboveScreen());
    box->setName("BOX");
    box->setCascadeOpacityEnabled(true);
    float fw = box->getContentSize().width, fh = box->getContentSize().height;

    struct StarPlace {
        float x, y, scale, rotation;
    };
    // The order counts, since lightStars() lights from index 0: one star lights the big middle
    // one, the second adds the left and the third the right.
    const StarPlace places[maxStars] = {{fw / 2, fh - 110, 1, 0},
                                        {fw / 2 - 80, fh - 130, 0.8f, 45},
                                        {fw / 2 + 80, fh - 130, 0.8f, -45}};
    for (const StarPlace& place : places) {
        Sprite* star = Sprite::createWithSpriteFrameName("icstar2.png");
        star->setPosition(place.x, place.y);
        star->setScale(place.scale);
        star->setRotation(place.rotation);
        starSprites.pushBack(star);
        box->addChild(star);
    }

    nextButton = menuButton(
        "btnNext1.png", "btnNext2.png", [this](Ref* s) { nextLevel(s); }, fw / 2 + 70, 70);
    Menu* buttons = Menu::create(
        menuButton(
            "btnHome1.png", "btnHome2.png", [this](Ref* s) { backScene(s); }, fw / 2 - 70, 70),
        menuButton(
            "btnIcResume2.png", "btnIcResume.png", [this](Ref* s) { resume(s); }, fw / 2, 70),
        nextButton);
    // With the menu at the corner of the box, the button positions above are measured in the box's
    // own coordinates.
    buttons->setPosition(0, 0);
    focus->addMenu(buttons);

    timeText = Label::createWithBMFont(textFont, "00:23:45");
    timeText->setScale(0.8f);
    timeText->setPosition(229, 227);
    coinText = Label::createWithBMFont(textFont, "145");
    coinText->setScale(0.8f);
    coinText->setPosition(229, 170);
    bestText = Label::createWithBMFont(scoreFont, "");
    bestText->setScale(0.7f);
    bestText->setPosition(fw / 2, 123);
    // Hidden until showBest() is given a time. show() leaves this label alone, so an old time
    // stays up until showBest() is called again, with a new time or with none.
    bestText->setVisible(false);
    box->addChild(timeText, 0, "TEXT_TIME");
    box->addChild(coinText, 0, "TEXT_COINS");
    box->addChild(bestText, 0, "BEST");
    box->addChild(buttons);
    addChild(box);
}

void CompletedDialog::buildGameOverFace(const Size& visible) {
    float w = visible.width, h = visible.height;
    Node* face = Node::create();
    // The children are laid out in screen coordinates and the node is lifted by one screen height.
    // With h = 480 the title sits at 290 + 480 = 770 while parked, and at 290 once the face has
    // slid to (0, 0).
    face->setPosition(0, h);
    face->setName("BOX_OVER");
    // The slides also change the opacity, to 255 coming in and 0 going out. A plain node draws
    // nothing itself, so the labels and buttons fade only because the value is passed down to
    // them.
    face->setCascadeOpacityEnabled(true);

    Label* title = Label::createWithBMFont(textFont, "GAME OVER");
    title->setPosition(w / 2, h / 2 + 50);
    face->addChild(title, 0, "TEXT_OVER");
    Label* lives = Label::createWithBMFont(scoreFont, "Your life: 3");
    lives->setPosition(w / 2, h / 2 - 10);
    face->addChild(lives, 0, "TEXT_LIFE");

    againButton = menuButton(
        "btnIcResume2.png", "btnIcResume.png", [this](Ref* s) { resume(s); }, w / 2 + 40,
        h / 2 - 100);
    Menu* buttons =
        Menu::create(againButton, menuButton(
                                      "btnHome1.png", "btnHome2.png",
                                      [this](Ref* s) { backScene(s); }, w / 2 - 40, h / 2 - 100));
    buttons->setPosition(0, 0);
    focus->addMenu(buttons);
    face->addChild(buttons);
    addChild(face);
}

// ---------------------------------------------------------------- showing and hiding

void CompletedDialog::show(bool gameOver, int next, int stars, bool /*flag*/) {
    ENGINE_CHECK(stars <= maxStars, "CompletedDialog::show was given more than 3 stars");
    // Returning before the fields change keeps isGameOver in step with the face on screen, which
    // hide() and the close steps look up through it.
    if (isVisible()) return;
    isGameOver = gameOver;
    nextLevelNumber = next;
    getDelegate()->setTouchEnabled(false);
    GameMusic::lower(true); // the face's effect sounds over the music
    if (isGameOver)
        showGameOverFace();
    else
        showCompletedFace(stars);
}

void CompletedDialog::showGameOverFace() {
    box->setVisible(false);
    Node* face = gameOverFace();
    face->setVisible(true);
    int lives = getDelegate()->livesLeft();
    auto* text = static_cast<Label*>(face->getChildByName("TEXT_LIFE"));
    // The text gives one less than livesLeft(): 3 reads "Your life is 2", and 1 reads "Your life
    // is 0" but still offers to continue. At 0 both the text and the button change to playing
    // again.
    text->setString(lives > 0 ? "Your life is " + std::to_string(lives - 1) : "PLAY AGAIN");
    showContinueOrPlayAgain(lives > 0);
    focus->focus(againButton);
    setVisible(true);
    slidePanel(face, slideInSeconds, Vec2(0, 0), 255, shownLine("DONE SHOW GAMEOVER"));
}

void CompletedDialog::showCompletedFace(int stars) {
    PlayDelegate* scene = getDelegate();
    if (!scene->playsDraft()) saveProgress(scene->coinsCollected(), stars);
    coinText->setString(std::to_string(scene->coinsCollected()));
    timeText->setString(Definition::getTime(scene->playSeconds()));
    gameOverFace()->setVisible(false);
    box->setVisible(true);
    lightStars(stars);
    focus->focus(nextButton);
    setVisible(true);
    slideToMiddle(box, slideInSeconds, shownLine("DONE SHOW COMPLETED"));
}

void CompletedDialog::saveProgress(int coins, int stars) const {
    // nextLevelNumber is the level after the one just played: finishing level 4 comes with 5 here,
    // and the coins and stars are saved for 4.
    Definition::saveCompletion(nextLevelNumber - 1, coins, stars);
}

void CompletedDialog::showBest(std::optional<int> bestTicks, bool isNew) {
    bestText->setVisible(bestTicks.has_value());
    if (!bestTicks) return;
    bestText->setString((isNew ? "NEW BEST " : "BEST ") + Race::timeText(*bestTicks));
    // The colour is set in both cases, so the gold of an earlier record does not stay on an
    // ordinary best time.
    bestText->setColor(isNew ? Color3B{255, 200, 40} : Color3B{255, 255, 255});
    logLine(bestText->getString());
}

void CompletedDialog::lightStars(int stars) {
    for (int i = 0; i < maxStars; ++i) {
        Sprite* star = starSprites.at(size_t(i));
        // Unlit stars get their picture too, which clears the result of an earlier attempt: with 2
        // stars, indexes 0 and 1 are lit and index 2 goes back to icstar2.png.
        star->setSpriteFrame(i < stars ? "icstar1.png" : "icstar2.png");
        star->setVisible(true);
    }
}

void CompletedDialog::showContinueOrPlayAgain(bool continues) {
    // One button serves both cases, so the normal and the pressed picture are replaced together on
    // each showing of the game-over face.
    againButton->setNormalImage(
        Sprite::createWithSpriteFrameName(continues ? "btnContinue1.png" : "btnIcResume2.png"));
    againButton->setSelectedImage(
        Sprite::createWithSpriteFrameName(continues ? "btnContinue2.png" : "btnIcResume.png"));
}

void CompletedDialog::hide() {
    Node* face = shownFace();
    // A face still in motion ignores the call; otherwise a second slide would start over the first
    // and bring its own close step.
    if (face->getNumberOfRunningActions() > 0) return;
    // The game-over face returns to the place where buildGameOverFace() parked it, ready for the
    // next slide in.
    if (isGameOver)
        slidePanel(face, slideOutSeconds, Vec2(0, visibleSize().height), 0,
                   [this] { closeGameOver(); });
    else
        slideAway(face, slideOutSeconds, [this] { closeCompleted(); });
}

void CompletedDialog::closeGameOver() {
    GameMusic::lower(false);
    getDelegate()->continueAfterGameOver();
    // show() returns at once while the dialog is visible, so this is what lets the next attempt
    // open it again.
    setVisible(false);
}

void CompletedDialog::closeCompleted() {
    GameMusic::lower(false);
    // After level 4 nextLevelNumber is 5: a replay reloads 4, "next" loads 5.
    getDelegate()->reloadGame(replayLevel ? nextLevelNumber - 1 : nextLevelNumber);
    setVisible(false);
}

Node* CompletedDialog::gameOverFace() const {
    return getChildByName("BOX_OVER");
}

Node* CompletedDialog::shownFace() const {
    return isGameOver ? gameOverFace() : box;
}

bool CompletedDialog::isFaceMoving() const {
    return shownFace()->getNumberOfRunningActions() > 0;
}

// ---------------------------------------------------------------- buttons

void CompletedDialog::backScene(Ref*) {
    if (isFaceMoving()) return;
    SoundGame::playClick();
    Director::instance().replaceScene(TransitionFade::create(1, mainMenuScene()));
}

void CompletedDialog::resume(Ref*) {
    if (isFaceMoving()) return;
    SoundGame::playClick();
    // Read by closeCompleted() alone. On the game-over face this same handler leads to
    // closeGameOver(), which leaves the choice between continuing and starting again to the
    // delegate.
    replayLevel = true;
    hide();
}

void CompletedDialog::nextLevel(Ref*) {
    if (isFaceMoving()) return;
    SoundGame::playClick();
    // After the last level nextLevelNumber is lastLevel + 1, which has no level to load, so the
    // scene is popped instead of sliding the face away.
    if (nextLevelNumber > lastLevel) {
        Director::instance().popScene();
        log("YOU HAVE COMPLETED ALL MISSION");
        return;
    }
    replayLevel = false;
    hide();
}
