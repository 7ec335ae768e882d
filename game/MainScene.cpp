/*
 * Builds the main menu: a panel with one page of level buttons, and a column with the title, a
 * picture and the sound and social buttons. `unlockedLevel` and `page` decide what createLevels
 * puts into `levelMenu`, which is emptied and refilled at each change of page. The focus works on
 * the same buttons, so whatever refills the menu must then focus a button again. A level button
 * carries its level as its tag, and callLevel starts the play scene from it.
 */
#include "game/MainScene.h"

#include "engine/core/Director.h"
#include "engine/core/Label.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "game/AdmobHelper.h"
#include "game/Definition.h"
#include "game/GameMusic.h"
#include "game/LevelFormat.h"
#include "game/MenuKeys.h"
#include "game/PlayScene.h"
#include "game/Race.h"
#include "game/SceneRoutes.h"
#include "game/SoundGame.h"
#include "game/Widgets.h"

#include <algorithm>
#include <initializer_list>

using namespace engine;

namespace {
constexpr int levelCount = levelformat::levelCount;
constexpr int levelsPerPage = 8;
constexpr int slotsPerRow = 4;
constexpr float sideMargin = 20; // both groups keep this distance from the screen's sides
constexpr float groupGap = 8;    // the least room between the left column and the panel

// The unlocked level the focus starts on: after the last level, the last.
int startLevel(int unlocked) {
    // When the last level is won the unlocked number may be 31, which gives 30 here; 0 gives 1.
    return std::clamp(unlocked, 1, levelCount);
}

struct Slot {
    float x, y;
};
// Positions within the panel, in two rows of `slotsPerRow`; the index is the button's place in
// `levelMenu`, on which the focus code relies.
constexpr Slot levelSlots[levelsPerPage] = {{80.5f, 302},  {181.5f, 302}, {283.5f, 302},
                                            {384.5f, 302}, {89, 195},     {185.5f, 195},
                                            {279.5f, 195}, {374.5f, 195}};

Sprite* mirrored(const char* frame) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    sprite->setFlippedX(true);
    return sprite;
}

// Scales `node` by `factor` about `pivot` (in its parent's coordinates), whatever its anchor.
void scaleAbout(Node* node, Vec2 pivot, float factor) {
    // Moving the node towards the pivot by the same factor keeps the pivot fixed on the screen.
    // With the pivot at y 160 and factor 0.5, a node at y 100 goes to 130.
    node->setScale(factor);
    node->setPosition(pivot + (node->getPosition() - pivot) * factor);
}

// How far right the pieces reach: a menu by its buttons, anything else by its own box.
float rightEdge(std::initializer_list<Node*> pieces) {
    float right = 0;
    for (Node* piece : pieces) {
        // A menu's own box says nothing of where its buttons lie. Their boxes are in the menu's
        // coordinates, which match the screen's because the menu stands at (0, 0).
        if (dynamic_cast<Menu*>(piece))
            for (Node* item : piece->getChildren())
                right = std::max(right, item->getBoundingBox().getMaxX());
        else
            right = std::max(right, piece->getBoundingBox().getMaxX());
    }
    return right;
}

// Where the screen is too narrow for the left column and the panel side by side, shrinks both
// by one factor, the column about the middle of its left edge and the panel about the middle of
// its right edge (its anchor), just enough to leave `groupGap` between them.
void fitSideBySide(float w, float h, std::initializer_list<Node*> leftColumn, Node* panel) {
    // A column reaching to 260 and a panel 490 wide make 240 + 490 = 730. On a screen 640 wide
    // there is room for 640 - 40 - 8 = 592, so the factor is about 0.81. A factor of 1 or more
    // leaves both at full size.
    float widths = rightEdge(leftColumn) - sideMargin + panel->getContentSize().width;
    float factor = (w - 2 * sideMargin - groupGap) / widths;
    if (factor >= 1) return;
    for (Node* piece : leftColumn)
        scaleAbout(piece, {sideMargin, h / 2}, factor);
    panel->setScale(factor);
}

void addStars(Node* levelButton, int rating) {
    // A rating outside 0 to 3 shows no stars at all, while 0 shows three unlit ones. A rating of 2
    // lights the first two.
    if (rating < 0 || rating > 3) return;
    struct Star {
        float x, y, rotation;
    };
    constexpr Star stars[] = {{12.5f, -12, -45}, {31.5f, -14, 0}, {50.5f, -12, 45}};
    for (int i = 0; i < 3; ++i) {
        Sprite* star = Sprite::createWithSpriteFrameName(i < rating ? "star1.png" : "star2.png");
        star->setPosition(stars[i].x, stars[i].y);
        star->setRotation(stars[i].rotation);
        levelButton->addChild(star);
    }
}
// The level's best time, small under its stars, once it has one.
void addBestTime(Node* levelButton, int level) {
    std::optional<int> best = Race::bestOf(level);
    if (!best) return;
    Label* time = Label::createWithBMFont("res/fonts/fontScore.fnt", Race::timeText(*best));
    time->setScale(0.45f);
    time->setPosition(31.5f, -28);
    levelButton->addChild(time, 0, "BEST");
}
} // namespace

Scene* mainMenuScene(const std::string& notice) {
    return MainScene::createScene(notice);
}

Scene* MainScene::createScene(const std::string& notice) {
    Scene* scene = Scene::create();
    MainScene* menu = MainScene::create();
    // create has already run init, which shows any notice about the saved data. A notice given
    // here replaces that one; an empty one must not, as it would clear it.
    if (!notice.empty()) menu->showNotice(notice);
    scene->addChild(menu);
    return scene;
}

bool MainScene::init() {
    if (!LayerColor::initWithColor(Color4B(90, 216, 223, 255))) return false;
    GameMusic::playMenu();
    Size visible = Director::instance().getVisibleSize();
    float w = visible.width, h = visible.height;

    Sprite* background = Sprite::create("res/bg/land.png");
    background->setPosition(w / 2, background->getContentSize().height / 2);
    addChild(background);

    Sprite* ghostPicture = Sprite::createWithSpriteFrameName("outghost.png");
    ghostPicture->setAnchorPoint({0, 0.5f});
    ghostPicture->setPosition(20, h / 2);
    addChild(ghostPicture, 20);

    Sprite* title = Sprite::createWithSpriteFrameName("title.png");
    title->setAnchorPoint({0, 1});
    title->setPosition(20, h - 20);
    addChild(title, 20);

    unlockedLevel = Definition::getCurrLevel();
    // With level 11 unlocked the page is 10 / 8 = 1, the second, and buildFocus picks slot 10 % 8
    // = 2, the third button.
    page = (startLevel(unlockedLevel) - 1) / levelsPerPage;
    // The index of the last page, which has to agree with the level count: (30 - 1) / 8 = 3.
    lastPage = 3;
    // Must exist before buildPanel, which hangs it into the panel.
    levelMenu = Menu::create();
    levelMenu->setPosition(0, 0);

    Node* panel = buildPanel(w, h);
    Menu* soundAndSocial = buildSoundAndSocialButtons();
    // Runs once both sides are built, since it measures them where they stand.
    fitSideBySide(w, h, {ghostPicture, title, soundAndSocial}, panel);
    setKeyboardEnabled(true);
    createLevels();
    // The level buttons must be there by now, because buildFocus ends by focusing one of them.
    buildFocus(static_cast<Menu*>(panel->getChildByName("BUTTONS")), soundAndSocial);
    showNotice(Definition::saveNotice());
    return true;
}

void MainScene::buildFocus(Menu* panelButtons, Menu* soundAndSocial) {
    focus = MenuFocus::create();
    focus->addMenu(levelMenu);
    focus->addMenu(panelButtons);
    focus->addMenu(soundAndSocial);
    // The handler's result tells the focus whether the move was used up by turning a page.
    focus->onMove = [this](MenuFocus::Direction direction) { return turnPageAtEdge(direction); };
    MenuKeys::listen(focus, [this] { goBack(); });
    addChild(focus);
    focusSlot((startLevel(unlockedLevel) - 1) % levelsPerPage);
}

// Gives -1 when the focus is on a button outside the level menu, such as one of the panel's
// arrows.
int MainScene::focusedSlot() const {
    const auto& buttons = levelMenu->getChildren();
    auto at = std::find(buttons.begin(), buttons.end(), focus->getFocusedItem());
    return at == buttons.end() ? -1 : int(at - buttons.begin());
}

// A slot beyond the page's last button falls back to that button: the last page has six, so slot 7
// becomes 5.
void MainScene::focusSlot(int slot) {
    const auto& buttons = levelMenu->getChildren();
    if (buttons.empty()) return;
    focus->focus(static_cast<MenuItem*>(buttons[size_t(std::min(slot, int(buttons.size()) - 1))]));
}

bool MainScene::turnPageAtEdge(MenuFocus::Direction direction) {
    bool left = direction == MenuFocus::Direction::Left;
    if (!left && direction != MenuFocus::Direction::Right) return false;
    int slot = focusedSlot(), count = int(levelMenu->getChildrenCount());
    if (slot < 0) return false;
    // The first slot of the button's row: slot 6 gives 4. Going right, the edge is the row's
    // fourth place or the last button of a short page.
    int rowStart = slot - slot % slotsPerRow;
    bool atEdge = left ? slot == rowStart : slot + 1 == count || slot + 1 == rowStart + slotsPerRow;
    if (!atEdge) return false;
    // showPage refills the menu, so the count taken above no longer holds and the row is measured
    // anew. Going left from slot 4 of the first page wraps to the last, whose second row has 6 - 4
    // = 2 buttons, and lands on slot 5.
    left ? previousLevel(this) : nextLevel(this);
    // On into the same row of the new page: its far end going left, its start going right.
    int rowCount = std::min(slotsPerRow, int(levelMenu->getChildrenCount()) - rowStart);
    focusSlot(left ? rowStart + std::max(rowCount, 1) - 1 : rowStart);
    return true;
}

void MainScene::goBack() {
    Director::instance().end();
    log("LEVELSCENE BACK TO MAIN MENU");
}

// A line or two along the bottom of the screen, over any notice shown before.
void MainScene::showNotice(const std::string& notice) {
    // Removing the old label first keeps at most one on the screen and lets an empty notice clear
    // it.
    removeChildByName("NOTICE");
    if (notice.empty()) return;
    float w = Director::instance().getVisibleSize().width;
    Label* label = Label::createWithBMFont("res/fonts/fontScore.fnt", notice);
    float width = label->getContentSize().width;
    // A long text shrinks to fit between the margins: on a screen 480 wide, a label of 1000 gets
    // 440 / 1000 = 0.44, and one of 400 keeps 0.6. The lower limit of 1 avoids dividing by a width
    // of 0.
    label->setScale(std::min(0.6f, (w - 2 * sideMargin) / std::max(width, 1.0f)));
    label->setAnchorPoint({0.5f, 0});
    label->setPosition(w / 2, 8);
    addChild(label, 30, "NOTICE");
}

Node* MainScene::buildPanel(float w, float h) {
    // Made by hand because menuButton takes frame names, while this arrow uses the right arrow's
    // pictures flipped.
    auto* previous = MenuItemSprite::create(mirrored("right1.png"), mirrored("right2.png"),
                                            [this](Ref* s) { previousLevel(s); });
    previous->setPosition(20, 210);
    addFocusGlow(previous, true);
    Menu* buttons = Menu::create(
        menuButton(
            "btnHome1.png", "btnHome2.png", [this](Ref* s) { callExit(s); }, 245.5f, 60),
        menuButton(
            "btnMore1.png", "btnMore2.png", [this](Ref* s) { callMore(s); }, 345.5f, 60),
        menuButton(
            "btnRate1.png", "btnRate2.png", [this](Ref* s) { callRate(s); }, 145.5f, 60),
        previous,
        menuButton(
            "right1.png", "right2.png", [this](Ref* s) { nextLevel(s); }, 451, 210));
    buttons->setPosition(0, 0);

    Sprite* panel = Sprite::createWithSpriteFrameName("frameLevel.png");
    panel->setAnchorPoint({1, 0.5f});
    panel->setPosition(w - 20, h / 2);
    // As children of the panel, the level buttons and the arrows keep their places on it and
    // shrink with it in fitSideBySide.
    panel->addChild(levelMenu);
    panel->addChild(buttons, 0, "BUTTONS");

    // Centres the row of dots by whole steps: with `lastPage` 3 the half is 1, so the four stand
    // at 215.5, 235.5, 255.5 and 275.5.
    float x = 235.5f - float(lastPage / 2) * 20;
    for (int i = 0; i <= lastPage; ++i, x += 20) {
        Sprite* dot = Sprite::createWithSpriteFrameName(i == page ? "sliceOn.png" : "sliceOff.png");
        dot->setPosition(x, 120);
        // The tag is the page's index, by which showPage finds the dot to switch.
        dot->setTag(i);
        panel->addChild(dot);
    }
    addChild(panel, 10, "FRAME");
    return panel;
}

Menu* MainScene::buildSoundAndSocialButtons() {
    bool on = SoundGame::isSound;
    Menu* menu = Menu::create(
        menuButton(
            on ? "btnSoundOn1.png" : "btnSoundOff1.png",
            on ? "btnSoundOn2.png" : "btnSoundOff2.png", [this](Ref* s) { callSound(s); }, 210, 80),
        menuButton(
            "btnFb1.png", "btnFb2.png", [this](Ref* s) { callFacebook(s); }, 150, 80),
        menuButton(
            "btnTw1.png", "btnTw2.png", [this](Ref* s) { callTwister(s); }, 90, 80));
    menu->setPosition(0, 0);
    addChild(menu);
    return menu;
}

void MainScene::createLevels() {
    levelMenu->removeAllChildren();
    for (int slot = 0; slot < levelsPerPage; ++slot) {
        // Page index 3 starts at 3 * 8 + 1 = 25, and the loop stops at 31, leaving six buttons.
        int number = page * levelsPerPage + 1 + slot;
        log("LEVEL %d", number);
        if (number > levelCount) break;
        levelMenu->addChild(levelButton(number, levelSlots[slot].x, levelSlots[slot].y));
    }
}

MenuItem* MainScene::levelButton(int number, float x, float y) {
    auto tap = [this](Ref* s) { callLevel(s); };
    if (number > unlockedLevel) {
        MenuItem* locked = menuButton("btnLock.png", "btnLock.png", tap, x, y);
        // Any tag not above 0 means locked to callLevel. The button still takes the tap, so the
        // player hears the click.
        locked->setTag(-1);
        return locked;
    }
    MenuItem* unlocked = menuButton("btnLevel1.png", "btnLevelOff.png", tap, x, y);
    unlocked->setTag(number);
    Label* label = Label::createWithBMFont("res/fonts/fontText.fnt", std::to_string(number));
    label->setPosition(31.5f, 50);
    unlocked->addChild(label);
    addStars(unlocked, Definition::getStar(number));
    addBestTime(unlocked, number);
    return unlocked;
}

// The old dot has to be put out before `page` changes, as `page` is what finds it. The focused
// slot is likewise read before createLevels removes the buttons it is looked up among.
void MainScene::showPage(int newPage) {
    SoundGame::playClick();
    Node* panel = getChildByName("FRAME");
    static_cast<Sprite*>(panel->getChildByTag(page))->setSpriteFrame("sliceOff.png");
    page = newPage;
    static_cast<Sprite*>(panel->getChildByTag(page))->setSpriteFrame("sliceOn.png");
    int slot = focusedSlot(); // a focused level button keeps its slot on the new page
    createLevels();
    if (slot >= 0) focusSlot(slot);
}

void MainScene::nextLevel(Ref*) {
    // The pages form a ring, so the arrows work on the first and the last page too.
    showPage(page == lastPage ? 0 : page + 1);
}
void MainScene::previousLevel(Ref*) {
    showPage(page == 0 ? lastPage : page - 1);
}

void MainScene::callLevel(Ref* sender) {
    SoundGame::playClick();
    // The tag comes from levelButton: the level's number, or -1 for a locked one.
    int tag = static_cast<Node*>(sender)->getTag();
    log("TAG LEVEL: %d", tag);
    if (tag > 0) {
        Director::instance().replaceScene(PlayScene::createScene(tag));
        return;
    }
    log("THIS LEVEL HAS LOCKED");
}

void MainScene::callSound(Ref* sender) {
    auto* item = static_cast<MenuItemSprite*>(sender);
    bool wasOn = SoundGame::isSound; // the switch as shown, whatever the store managed to save
    // The pictures change to the new state, the opposite of `wasOn`, matching the choice made in
    // buildSoundAndSocialButtons.
    item->setNormalImage(
        Sprite::createWithSpriteFrameName(wasOn ? "btnSoundOff1.png" : "btnSoundOn1.png"));
    item->setSelectedImage(
        Sprite::createWithSpriteFrameName(wasOn ? "btnSoundOff2.png" : "btnSoundOn2.png"));
    Definition::setSound(!wasOn);
    // Set from `wasOn` and not read back from the store, so the flag agrees with the pictures even
    // if saving fails. It changes before the music is told to follow and before the click is asked
    // for.
    SoundGame::isSound = !wasOn;
    GameMusic::followSwitch();
    log(wasOn ? "BUTTON SOUND OFF" : "BUTTON SOUND ON");
    SoundGame::playClick();
}

void MainScene::callFacebook(Ref*) {
    SoundGame::playClick();
    AdmobHelper::showFacebook();
}

void MainScene::callTwister(Ref*) {
    SoundGame::playClick();
    AdmobHelper::showTwister();
}

void MainScene::callMore(Ref*) {
    SoundGame::playClick();
    AdmobHelper::showMoreApps();
}

void MainScene::callRate(Ref*) {
    SoundGame::playClick();
    AdmobHelper::showRateApp();
}

void MainScene::callExit(Ref*) {
    Director::instance().end();
}

// The device's back key, which arrives as a release; Escape's press has ended the run already.
void MainScene::onKeyReleased(KeyCode key) {
    // The check keeps a run that has already ended from being ended a second time.
    if (key == KeyCode::BACK && !Director::instance().isEnded()) goBack();
}
