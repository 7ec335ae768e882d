#include "game/PlayScene.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Animate.h"
#include "engine/core/AnimationCache.h"
#include "engine/core/Compression.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Follow.h"
#include "engine/core/Log.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItem.h"
#include "engine/core/SpotLight.h"
#include "engine/core/TransitionFade.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/AdmobHelper.h"
#include "game/Brick.h"
#include "game/CompletedDialog.h"
#include "game/Definition.h"
#include "game/FirstHelp.h"
#include "game/GameMusic.h"
#include "game/Ghost.h"
#include "game/Gift.h"
#include "game/Gun.h"
#include "game/KeyBindings.h"
#include "game/MainScene.h"
#include "game/Monster.h"
#include "game/PauseDialog.h"
#include "game/Sign.h"
#include "game/SolidWalk.h"
#include "game/SoundGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace engine;

int firstLevel = 0;
Ghost* ghost = nullptr;
CompletedDialog* dialogCompleted = nullptr;
PauseDialog* dialogPause = nullptr;
int currTagSpring = 0;
std::string PlayScene::draftMap;
bool PlayScene::playedDirectly = false;

namespace {
constexpr int hudZ = 100;
constexpr int walkStep = 3;
constexpr float steeringSplit = 125;
constexpr int noTouch = 9999;
constexpr int delayedStartTag = 1500;
constexpr int magnetPullTag = 999;
constexpr int itemKey = 1, itemChest = 2, itemStart = 3, itemCheckpoint = 4, itemFinish = 5,
              itemSpring = 6, itemGun = 8, itemSpinner = 9, itemSign = 10;

std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void setNumber(Label* label, int value) {
    label->setString(format("%d", value));
}

int kindOf(PhysicsShape* shape) {
    return shape->getBody()->getContactTestBitmask();
}

float number(const ValueMap& object, const char* key) {
    return valueAt(object, key).asFloat();
}

// A patrol's end along the map's width or height, held to the map, so that a wild number
// neither sends an object off it nor overflows what is made of it.
float alongMap(const ValueMap& object, const char* key, int extent) {
    float value = number(object, key);
    return std::isfinite(value) ? std::clamp(value, 0.0f, float(extent)) : 0.0f;
}

// An angle in whole degrees, held to one turn either way.
int angle(const ValueMap& object, const char* key) {
    return std::clamp(valueAt(object, key).asInt(), -360, 360);
}

std::string text(const ValueMap& object, const char* key) {
    return valueAt(object, key).asString();
}

// Most objects (nearly all with a physics body) a level may hold: the largest shipped level
// holds about a hundred, and bodies heaped on one place cost a frame a share of their square.
constexpr size_t maxMapObjects = 1000;

size_t objectCount(TMXTiledMap* map) {
    size_t count = 0;
    for (TMXObjectGroup* group : map->getObjectGroups())
        count += group->getObjects().size();
    return count;
}

const std::vector<ValueMap>& objectsOf(TMXTiledMap* map, const char* group) {
    static const std::vector<ValueMap> none;
    TMXObjectGroup* objects = map->getObjectGroup(group);
    return objects ? objects->getObjects() : none;
}

// A sprite whose picture stands one height above its position, as tile objects do.
Sprite* tileObjectSprite(const std::string& frame, float x, float y) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    sprite->setAnchorPoint({0, -1});
    sprite->setPosition(x, y);
    return sprite;
}

MenuItemSprite* playButton(const char* frame, MenuItem::Callback callback) {
    Sprite* normal = Sprite::createWithSpriteFrameName(frame);
    normal->setOpacity(70);
    Sprite* pressed = Sprite::createWithSpriteFrameName(frame);
    pressed->setOpacity(150);
    return MenuItemSprite::create(normal, pressed, std::move(callback));
}

Rect boxOf(Node* node) {
    return node->getBoundingBox();
}

// Where the n-th emptied chest's icon stands in the HUD (n from 0).
Vec2 chestPlace(int n, const Size& screen) {
    return {330 + 40 * float(n), screen.height - 26};
}
} // namespace

Scene* PlayScene::createScene(int level) {
    firstLevel = level;
    Scene* scene = PhysicsWorld::createScene();
    scene->getPhysicsWorld()->setGravity({0, -500});
    if (PlayScene* play = PlayScene::create()) scene->addChild(play);
    return scene;
}

PlayScene* PlayScene::create() {
    return createAutoreleased<PlayScene>();
}

PlayScene::~PlayScene() {
    Definition::keepUnsaved(); // leaving play: what a locked save refused may go in now
    coins.clear();
    gifts.clear();
    monsters.clear();
    guns.clear();
    if (ghost == ghostRef.get()) ghost = nullptr;
    if (dialogCompleted && dialogCompleted->getParent() == this) dialogCompleted = nullptr;
    if (dialogPause && dialogPause->getParent() == this) dialogPause = nullptr;
}

// --- building the scene ---

bool PlayScene::init() {
    if (!LayerColor::initWithColor(Color4B(90, 216, 223, 255))) return false;
    visibleSize = Director::instance().getVisibleSize();
    buildDisplay();
    buildButtons();

    auto* contacts = EventListenerPhysicsContact::create();
    contacts->onContactBegin = [this](PhysicsContact& contact) { return onContactBegin(contact); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(contacts, this);
    setKeyboardEnabled(true);
    listenToControllers();

    ghostRef = Ghost::create(this);
    ghost = ghostRef.get();
    dialogCompleted = CompletedDialog::create(this);
    dialogPause = PauseDialog::create(this);
    // Above the toasts and chest icons, which join the display later at the same z-order.
    addChild(dialogCompleted, hudZ + 1);
    addChild(dialogPause, hudZ + 1);
    reloadGame(firstLevel);
    return true;
}

void PlayScene::buildDisplay() {
    struct Counter {
        const char* frame;
        float x;
        Label** label;
        Vec2 at;
    };
    const Counter counters[] = {{"frameLife.png", 10, &lifeLabel, {55, 40}},
                                {"frameGold.png", 98, &coinLabel, {50, 40}},
                                {"frameKey.png", 221, &keyLabel, {55, 40}}};
    for (const Counter& counter : counters) {
        Sprite* frame = Sprite::createWithSpriteFrameName(counter.frame);
        frame->setAnchorPoint({0, 1});
        frame->setPosition(counter.x, visibleSize.height - 10);
        Label* label = Label::createWithBMFont("res/fonts/fontScore.fnt", "0");
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(counter.at);
        frame->addChild(label);
        *counter.label = label;
        addChild(frame, hudZ);
    }
    // The three chests a level asks for, as empty places that their icons fill.
    for (int n = 0; n < 3; ++n) {
        Sprite* place = Sprite::createWithSpriteFrameName("chestSlot.png");
        place->setPosition(chestPlace(n, visibleSize));
        addChild(place, hudZ, "CHEST_PLACE");
    }
}

void PlayScene::buildButtons() {
    MenuItemSprite* jump = playButton("btnUp.png", [this](Ref* s) { callJump(s); });
    jump->setAnchorPoint({1, 0});
    jump->setPosition(visibleSize.width - 70, 20);
    MenuItemSprite* pause = playButton("btnPause.png", [this](Ref* s) { pauseGame(s); });
    pause->setAnchorPoint({1, 1});
    pause->setPosition(visibleSize.width - 10, visibleSize.height - 10);
    Menu* menu = Menu::create(jump, pause);
    menu->setPosition(0, 0);
    menu->setEnabled(false); // until play is on
    addChild(menu, hudZ, "MENU");
    jumpButton = jump;

    for (float direction : {-1.0f, 1.0f}) {
        Sprite* arrow = Sprite::createWithSpriteFrameName("btnUp.png");
        arrow->setOpacity(70);
        arrow->setRotation(90 * direction);
        arrow->setPosition(direction < 0 ? 60 : 170, 60);
        addChild(arrow, hudZ);
        walkArrows[direction < 0 ? 0 : 1] = arrow;
    }
    auto* device = EventListenerInputDevice::create();
    device->onDeviceChanged = [this](InputDevice used) {
        showTouchControls(used != InputDevice::Buttons);
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(device, this);
    showTouchControls(EventDispatcher::instance().deviceInUse() != InputDevice::Buttons);
}

void PlayScene::showTouchControls(bool shown) {
    jumpButton->setVisible(shown);
    for (Node* arrow : walkArrows)
        arrow->setVisible(shown);
}

// --- starting and stopping ---

void PlayScene::reloadGame(int newLevel) {
    AdmobHelper::loadAd();
    removeChildByName("LOADING");
    LayerColor* loading = LayerColor::create(Color4B(255, 255, 255, 100));
    Label* title =
        Label::createWithBMFont("res/fonts/fontText.fnt", format("LOADING %d", newLevel));
    title->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    loading->addChild(title);
    addChild(loading, 1000, "LOADING");

    removePreviousStart();
    restartCounters(newLevel);
    if (!loadMap(newLevel)) return;
    loadObjects();
    startFound = false;
    loadItems();
    loadObstacles();
    if (!startFound) return abandonLevel(mapFile(newLevel) + " has no start object (item type 3)");
    tileMap->addChild(ghost, 10);
    followGhost();
    racing.start(isDraft() ? 0 : newLevel, mapIdentity(), tileMap);

    stopActionByTag(delayedStartTag);
    Action* start =
        Sequence::create(DelayTime::create(1.5f), CallFunc::create([this] { startLevel(0); }));
    start->setTag(delayedStartTag);
    runAction(start);
    addChild(SpotLight::create({200, 200, 0}, {200, 200, 0}, Color3B::RED, 120, 45, 100), 999,
             "LIGHT");
}

void PlayScene::removePreviousStart() {
    // The ghost outlives the map it stood in; it leaves before the map goes.
    ghost->removeFromParent();
    removeChildByName("MAP");
    tileMap = nullptr;
    while (getChildByName("CHEST_GOLD"))
        removeChildByName("CHEST_GOLD");
    if (background) background->removeFromParent();
    background = nullptr;
    removeChildByName("LIGHT");
    removeChildByName("TOAST_TXT");
    coins.clear();
    gifts.clear();
    monsters.clear();
    guns.clear();
}

void PlayScene::restartCounters(int newLevel) {
    moveStep = 0;
    tagCounter = 1000;
    tickCount = 0;
    level = newLevel;
    chestCount = 0;
    coinCount = 0;
    keyCount = 0;
    smokeTick = 0;
    jumpCount = 0;
    lifeCount = 2;
    attemptOver = false;
    coinLabel->setString("0");
    keyLabel->setString("0");
    lifeLabel->setString("2");
}

std::string PlayScene::mapFile(int number) {
    return isDraft() ? draftMap : format("res/maps/map%d.tmx", number);
}

void PlayScene::abandonLevel(const std::string& reason) {
    log("ERROR: level %d cannot be played: %s", level, reason.c_str());
    // A run asked for this level (or draft map) ends failed; else the player is told on the
    // menu. Not at once: the scene may still be under construction.
    if (playedDirectly || isDraft()) {
        runAction(CallFunc::create([] { Director::instance().end(1); }));
        return;
    }
    std::string notice = "Level " + std::to_string(level) + " cannot be played:\n" + reason;
    runAction(CallFunc::create(
        [notice] { Director::instance().replaceScene(MainScene::createScene(notice)); }));
}

bool PlayScene::loadMap(int newLevel) {
    TMXMapInfo info;
    std::string error;
    if (!parseTMXFile(mapFile(newLevel), info, error) || !picturesFitTheBudget(info, error)) {
        abandonLevel(error);
        return false;
    }
    tileMap = TMXTiledMap::createWithMapInfo(std::move(info));
    addChild(tileMap, 5, "MAP");
    if (!tileMap->getObjectGroup("collision")) {
        abandonLevel(mapFile(newLevel) + " has no \"collision\" object group to stand on");
        return false;
    }
    if (size_t objects = objectCount(tileMap); objects > maxMapObjects) {
        abandonLevel(mapFile(newLevel) + " holds " + std::to_string(objects) +
                     " objects; a level may hold at most " + std::to_string(maxMapObjects));
        return false;
    }
    if (TMXLayer* layer = tileMap->getLayer("bg1")) layer->setLocalZOrder(3);
    if (TMXLayer* layer = tileMap->getLayer("bg2")) layer->setLocalZOrder(2);
    Size tiles = tileMap->getMapSize(), tile = tileMap->getTileSize();
    mapWidth = int(tiles.width * tile.width);
    mapHeight = int(tiles.height * tile.height);
    return true;
}

MapIdentity PlayScene::mapIdentity() const {
    std::optional<std::string> bytes = FileUtils::instance().readText(mapFile(level));
    return {mapWidth, mapHeight, checksumOf(bytes.value_or(""))};
}

void PlayScene::followGhost() {
    tileMap->runAction(Follow::create(ghost, Rect(0, 0, float(mapWidth), float(mapHeight))));
    if (!background) return;
    Size picture = background->getContentSize();
    background->runAction(Follow::create(ghost, Rect(0, 0, picture.width, picture.height)));
}

void PlayScene::startLevel(float) {
    removeChildByName("LOADING");
    // A dialog opened or a death begun during the loading switches play on itself.
    bool dialogOpen = dialogPause->isVisible() || dialogCompleted->isVisible();
    if (dialogOpen || ghost->isDying()) return;
    setTouchEnabled(true);
    if (level == 1 && !isDraft() && !Definition::isHelpShown()) {
        Definition::setHelpShown();
        log("SHOW FIRST HELP");
        addChild(FirstHelp::create(), hudZ, "HELP");
    }
}

void PlayScene::reloadCheckPoint() {
    moveStep = 0;
    AdmobHelper::loadAd();
    setNumber(lifeLabel, lifeCount);
    ghost->reload(checkPoint.x, checkPoint.y);
    attemptOver = false;
    setTouchEnabled(true);
}

void PlayScene::setTouchEnabled(bool on) {
    Layer::setTouchEnabled(on);
    if (auto* menu = dynamic_cast<Menu*>(getChildByName("MENU"))) {
        menu->setVisible(on);
        menu->setEnabled(on);
    }
    playOn = on;
    if (on) {
        releaseSteering();
        schedule(&PlayScene::update, 0.01f);
        schedule(&PlayScene::updateContact, 0.05f);
        for (Monster* monster : monsters)
            monster->resume();
        steer(steering.direction());
    } else {
        unschedule(&PlayScene::update);
        unschedule(&PlayScene::updateContact);
        for (Monster* monster : monsters)
            monster->pause();
    }
}

void PlayScene::freezeLevel(bool freeze) {
    if (freeze == frozen) return;
    frozen = freeze;
    if (Scene* scene = getScene()) scene->setSimulationPaused(freeze);
    if (!tileMap) return;
    // Monsters keep the state play gave them; everything else in the map stops and goes on.
    std::vector<Node*> pending{tileMap};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (!monsters.contains(dynamic_cast<Monster*>(node)))
            freeze ? node->pause() : node->resume();
        for (Node* child : node->getChildren())
            pending.push_back(child);
    }
}

void PlayScene::pauseGame(Ref*) {
    dialogPause->show();
}

void PlayScene::gameOver(bool died) {
    if (attemptOver) return;
    attemptOver = true;
    log("GAMEOVER");
    died ? SoundGame::playGhostDeath() : SoundGame::playFinish();
    bool newBest = !died && racing.finish(tickCount);
    dialogCompleted->show(died, level + 1, starsForAttempt(), true);
    if (!died) dialogCompleted->showBest(racing.best(), newBest);
}

int PlayScene::starsForAttempt() const {
    if (playSeconds() < (mapWidth + mapHeight) / 15) return 3;
    return coinCount >= coinTarget ? 2 : 1;
}

// --- loaders ---

void PlayScene::loadObjects() {
    std::string picture;
    if (TMXObjectGroup* drash = tileMap->getObjectGroup("drash")) {
        auto channel = [drash](const char* key) {
            return uint8_t(drash->getProperty(key).asInt());
        };
        setColor(Color3B{channel("r"), channel("g"), channel("b")});
        picture = drash->getProperty("bg").asString();
        if (!picture.empty()) {
            background = Sprite::create("res/bg/" + picture);
            background->setAnchorPoint({0, 0});
            background->setPosition(0, 0);
            addChild(background);
        }
    }
    GameMusic::playLevel(picture); // the same track goes on over a restart
    for (const ValueMap& object : objectsOf(tileMap, "drash")) {
        Sprite* decoration =
            tileObjectSprite(text(object, "name"), number(object, "x"), number(object, "y"));
        if (text(object, "type") == "rotation") {
            decoration->setRotation(90);
            Size size = decoration->getContentSize();
            decoration->setPosition(decoration->getPositionX() - size.width,
                                    decoration->getPositionY() + size.height);
        }
        tileMap->addChild(decoration, 5);
    }
    for (const ValueMap& object : objectsOf(tileMap, "collision")) {
        int width = valueAt(object, "width").asInt(), height = valueAt(object, "height").asInt();
        Node* terrain = Node::create();
        terrain->setPosition(number(object, "x") + float(width) / 2,
                             number(object, "y") + float(height));
        PhysicsBody* body = PhysicsBody::createBox(Size(float(width), float(height)),
                                                   physics_material, Vec2(0, -float(height) / 2));
        if (body) {
            body->setDynamic(false);
            body->setTag(tagCounter);
            std::string meta = text(object, "meta");
            body->setContactTestBitmask(meta == "border"  ? CONTACT_BORDER
                                        : meta == "cross" ? CONTACT_CROSS
                                                          : CONTACT_HAZARD);
            terrain->setPhysicsBody(body);
        }
        terrain->setTag(tagCounter);
        tileMap->addChild(terrain, 0);
        ++tagCounter;
    }
}

void PlayScene::loadItems() {
    for (const ValueMap& object : objectsOf(tileMap, "item")) {
        float x = number(object, "x"), y = number(object, "y");
        switch (valueAt(object, "type").asInt()) {
        case itemKey:
        case itemChest: {
            Gift* gift = Gift::create(
                x, y, valueAt(object, "type").asInt() == itemKey ? GIFT_KEY : GIFT_CHEST);
            gift->setTag(tagCounter);
            gifts.pushBack(gift);
            tileMap->addChild(gift, 15, tagCounter);
            break;
        }
        case itemCheckpoint:
        case itemFinish: {
            bool finish = valueAt(object, "type").asInt() == itemFinish;
            Gift* gift = Gift::create(x, y, finish ? GIFT_FINISH : GIFT_CHECKPOINT);
            gift->initBoard(text(object, "img").c_str());
            gift->setTag(tagCounter);
            gifts.pushBack(gift);
            tileMap->addChild(gift, 15, tagCounter);
            break;
        }
        case itemStart: {
            log("HAS GHOST %f %f", x, y);
            int halfWidth = valueAt(object, "width").asInt() / 2;
            int halfHeight = valueAt(object, "height").asInt() / 2;
            Vec2 start(x + float(halfWidth), y + float(halfHeight));
            ghost->reload(start.x, start.y);
            checkPoint = start;
            startFound = true;
            log("NEW GHOST %f %f", ghost->getPositionX(), ghost->getPositionY());
            break;
        }
        case itemSpring: {
            Sprite* spring = tileObjectSprite("springUp.png", x, y);
            PhysicsBody* body =
                PhysicsBody::createBox(spring->getContentSize(), defaultBodyMaterial);
            body->setDynamic(false);
            body->setTag(tagCounter);
            body->setContactTestBitmask(CONTACT_SPRING);
            spring->setPhysicsBody(body);
            spring->setTag(tagCounter);
            tileMap->addChild(spring, 15);
            break;
        }
        case itemGun: {
            Gun* gun = Gun::create(text(object, "name"), x, y, angle(object, "rotation"),
                                   angle(object, "rotate"), tileMap);
            log("HAS GUN HERE");
            guns.pushBack(gun);
            tileMap->addChild(gun, 15);
            break;
        }
        case itemSpinner: {
            Sprite* spinner = Sprite::createWithSpriteFrameName(text(object, "name"));
            spinner->setPosition(x + 36, y + 105);
            PhysicsBody* body = PhysicsBody::createCircle(35, defaultBodyMaterial);
            body->setContactTestBitmask(CONTACT_HAZARD);
            body->setDynamic(false);
            spinner->setPhysicsBody(body);
            spinner->runAction(RepeatForever::create(RotateBy::create(1, 360)));
            tileMap->addChild(spinner, -1);
            break;
        }
        case itemSign:
            tileMap->addChild(Sign::create(x, y, text(object, "text")), 15, tagCounter);
            break;
        default:
            break;
        }
        ++tagCounter;
    }

    const std::vector<ValueMap>& coinObjects = objectsOf(tileMap, "coin");
    coinTarget = int(coinObjects.size()) + 30;
    for (const ValueMap& object : coinObjects) {
        Gift* coin = Gift::create(number(object, "x") + number(object, "width") / 2,
                                  number(object, "y") + number(object, "height"), GIFT_COIN);
        coin->setTag(tagCounter);
        coins.pushBack(coin);
        tileMap->addChild(coin, 10, tagCounter);
        ++tagCounter;
    }
    for (const ValueMap& object : objectsOf(tileMap, "bricks")) {
        Brick* brick = Brick::create(text(object, "img"), text(object, "type"),
                                     text(object, "gift"), number(object, "x"), number(object, "y"),
                                     tagCounter, valueAt(object, "coin").asInt());
        tileMap->addChild(brick, 10, tagCounter);
        ++tagCounter;
    }
}

void PlayScene::loadObstacles() {
    for (const ValueMap& object : objectsOf(tileMap, "obstacles")) {
        std::string name = text(object, "name");
        bool horizontal = text(object, "type") == "moveX";
        int extent = horizontal ? mapWidth : mapHeight;
        Monster* monster = Monster::create(number(object, "x"), number(object, "y"), name,
                                           horizontal, alongMap(object, "from", extent),
                                           alongMap(object, "to", extent), tagCounter, mapHeight);
        monsters.pushBack(monster);
        tileMap->addChild(monster, name == "poker" || name == "barnacle" ? 1 : 20);
        ++tagCounter;
    }
    for (const ValueMap& object : objectsOf(tileMap, "elevators")) {
        Sprite* elevator = Sprite::createWithSpriteFrameName(text(object, "name"));
        Size size = elevator->getContentSize();
        Vec2 first(number(object, "x") + size.width / 2, number(object, "y") + 1.5f * size.height);
        bool horizontal = text(object, "type") == "moveX";
        int extent = horizontal ? mapWidth : mapHeight;
        float from = alongMap(object, "from", extent), to = alongMap(object, "to", extent);
        Vec2 a = horizontal ? Vec2(from + size.width / 2, first.y)
                            : Vec2(first.x, float(mapHeight) - from + size.height / 2);
        Vec2 b = horizontal ? Vec2(to + size.width / 2, first.y)
                            : Vec2(first.x, float(mapHeight) - to + size.height / 2);
        elevator->setPosition(first);
        PhysicsBody* body = PhysicsBody::createBox(size, physics_material);
        body->setDynamic(false);
        body->setTag(tagCounter);
        body->setContactTestBitmask(CONTACT_CROSS);
        elevator->setTag(tagCounter);
        elevator->setPhysicsBody(body);
        float leg = float(std::abs(int(to - from))) * 0.02f;
        elevator->runAction(RepeatForever::create(
            Sequence::create(MoveTo::create(leg, a), MoveTo::create(leg, b))));
        tileMap->addChild(elevator, 20);
        ++tagCounter;
    }
}

// --- contact rules ---

Node* PlayScene::nodeOfBody(PhysicsShape* shape) const {
    return tileMap ? tileMap->getChildByTag(shape->getBody()->getTag()) : nullptr;
}

bool PlayScene::onContactBegin(PhysicsContact& contact) {
    PhysicsShape* a = contact.getShapeA();
    PhysicsShape* b = contact.getShapeB();
    PhysicsShape* platform = kindOf(a) == CONTACT_CROSS   ? a
                             : kindOf(b) == CONTACT_CROSS ? b
                                                          : nullptr;
    if (platform) {
        if (Node* node = nodeOfBody(platform)) {
            if (ghost->getPositionY() < node->getPositionY()) return false;
            jumpCount = 0;
        }
    }
    // A stomp gives the ghost no bounce, whatever the materials.
    if (kindOf(a) == CONTACT_MONSTER || kindOf(b) == CONTACT_MONSTER) contact.setRestitution(0);
    if (!checkContactPhysis(a, b)) checkContactPhysis(b, a);
    return true;
}

bool PlayScene::checkContactPhysis(PhysicsShape* first, PhysicsShape* second) {
    if (kindOf(first) != CONTACT_GHOST) return false;
    switch (kindOf(second)) {
    case CONTACT_BRICK:
        if (Node* brick = nodeOfBody(second)) hitBrick(brick);
        break;
    case CONTACT_BORDER:
        jumpCount = 0;
        break;
    case CONTACT_HAZARD:
        ghost->death();
        break;
    case CONTACT_SPRING:
        if (Node* spring = nodeOfBody(second)) pressSpring(spring);
        break;
    case CONTACT_MONSTER:
        if (Node* monster = nodeOfBody(second)) meetMonster(monster);
        break;
    case CONTACT_SKILL:
        if (Node* pickup = nodeOfBody(second)) takeSkill(pickup);
        break;
    default:
        break;
    }
    return true;
}

void PlayScene::hitBrick(Node* node) {
    auto* brick = dynamic_cast<Brick*>(node);
    if (!brick) return;
    if (ghost->getPositionY() - 20 < brick->getPositionY()) {
        if (brick->checkContact(tileMap)) {
            ++coinCount;
            SoundGame::playCoin();
            setNumber(coinLabel, coinCount);
        }
        return;
    }
    jumpCount = 0;
    if (brick->getType() == AutoFall || brick->getType() == AutoBreak) brick->checkContact(tileMap);
}

void PlayScene::pressSpring(Node* node) {
    auto* spring = dynamic_cast<Sprite*>(node);
    if (!spring || !(spring->getPositionY() + 100 < ghost->getPositionY())) return;
    spring->setSpriteFrame("springDown.png");
    ghost->getPhysicsBody()->setVelocity({0, 700});
    currTagSpring = spring->getTag();
    // Each press restores its own spring, however many are pressed within the delay.
    spring->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([spring] {
                                           spring->setSpriteFrame("springUp.png");
                                       })));
}

void PlayScene::meetMonster(Node* node) {
    auto* monster = dynamic_cast<Monster*>(node);
    if (!monster) return;
    if (monster->type == 1) return ghost->death();
    float ghostFoot = ghost->getPositionY() - ghost->getContentSize().height / 2;
    float monsterMiddle = monster->getPositionY() + monster->getContentSize().height / 2;
    if (ghostFoot > monsterMiddle) {
        monster->death();
        SoundGame::playMonsterDeath();
    } else {
        ghost->death();
    }
}

void PlayScene::takeSkill(Node* node) {
    auto* pickup = dynamic_cast<Brick*>(node);
    if (!pickup) return;
    TypeOfSkill skill = pickup->giftSkill == 7   ? SKILL_MAGNET
                        : pickup->giftSkill == 8 ? SKILL_FAST
                                                 : SKILL_NONSTOP;
    ghost->playSkill(skill);
    Definition::addAnimationInNode(tileMap, "anim_twinkle", pickup->getPositionX(),
                                   pickup->getPositionY());
    tileMap->removeChildByTag(pickup->getTag());
}

// --- timed play logic ---

void PlayScene::update(float) {
    if (tickCount > 0) racing.record(*ghost); // as drawn after the last update
    ++tickCount;
    racing.moveRival(tickCount);
    if (moveStep == 0) return;
    ++smokeTick;
    walkGhost(float(moveStep * ghost->speedMultiplier));
    if (smokeTick % 30 == 0) puffSmoke();
}

void PlayScene::walkGhost(float step) {
    PhysicsWorld* world = getScene() ? getScene()->getPhysicsWorld() : nullptr;
    if (world && ghost->hasBody())
        step = walkableStep(*world, ghost->getPhysicsBody()->getShape()->getBoundingBox(), step,
                            [this](PhysicsShape* shape) { return stopsWalk(shape); });
    ghost->setPositionX(ghost->getPositionX() + step);
}

// Terrain, bricks and the elevators that the ghost is not passing up through. One-way planks
// never stop a walk, and what has a contact rule of its own (monsters, hazards, springs, guns)
// is walked into, so that the rule applies.
bool PlayScene::stopsWalk(PhysicsShape* shape) const {
    Node* node = shape->getBody()->getNode();
    switch (kindOf(shape)) {
    case CONTACT_BRICK:
        return true;
    case CONTACT_BORDER:
        return !dynamic_cast<Gun*>(node);
    case CONTACT_CROSS: // elevators are sprites, planks bare nodes
        return dynamic_cast<Sprite*>(node) && ghost->getPositionY() >= node->getPositionY();
    default:
        return false;
    }
}

void PlayScene::puffSmoke() {
    Sprite* smoke = Sprite::create();
    smoke->setPosition(ghost->getPositionX() - float(moveStep * 10), ghost->getPositionY() - 30);
    smoke->runAction(Sequence::create(
        Animate::create(AnimationCache::instance().getAnimation("anim_smoke_land")),
        RemoveSelf::create()));
    smoke->setFlippedX(moveStep > 0);
    tileMap->addChild(smoke, 100);
}

void PlayScene::updateContact(float) {
    // A ghost that falls out of the map or walks off its ends is lost.
    Vec2 at = ghost->getPosition();
    float margin = tileMap->getTileSize().width * 2;
    if (!ghost->isDying() && (at.y < -margin || at.x < -margin || at.x > float(mapWidth) + margin))
        return ghost->death();
    checkContactCoin();
    for (Gun* gun : guns)
        gun->isActive(ghost->getPosition());
    Rect ghostBox = boxOf(ghost);
    for (size_t i = 0; i < gifts.size(); ++i) {
        Gift* gift = gifts.at(i);
        if (boxOf(gift).intersectsRect(ghostBox)) collectGift(gift);
        if (attemptOver) return;
    }
}

void PlayScene::collectGift(Gift* gift) {
    // Kept alive while it leaves the list.
    RefPtr<Gift> keep(gift);
    switch (gift->getType()) {
    case GIFT_KEY:
        SoundGame::playSkill();
        ++keyCount;
        flyGiftAuto(gift);
        twinkleAt(gift);
        setNumber(keyLabel, keyCount);
        gifts.eraseObject(gift);
        break;
    case GIFT_CHEST:
        if (keyCount <= 0) break;
        --keyCount;
        SoundGame::playSkill();
        twinkleAt(gift);
        setNumber(keyLabel, keyCount);
        gift->checkBoard();
        break;
    case GIFT_CHEST_OPEN:
        ++gift->collectTicks;
        gift->showProgress();
        if (gift->collectTicks < Gift::passesToEmpty) break;
        SoundGame::playSkill();
        twinkleAt(gift);
        flyGiftAuto(gift);
        coinCount += 10;
        setNumber(coinLabel, coinCount);
        addChestIcon(chestCount);
        ++chestCount;
        gifts.eraseObject(gift);
        break;
    case GIFT_CHECKPOINT: {
        SoundGame::playSkill();
        gift->checkBoard();
        Size sign = gift->getContentSize();
        twinkleAt(gift);
        checkPoint =
            Vec2(gift->getPositionX() + sign.width / 2,
                 gift->getPositionY() + ghost->getContentSize().height + 1.5f * sign.height);
        break;
    }
    case GIFT_FINISH:
        // At least three: a level with more chests than needed stays winnable.
        if (chestCount >= 3)
            gameOver(false);
        else if (!getChildByName("TOAST_TXT"))
            showToast();
        break;
    default:
        break;
    }
}

void PlayScene::twinkleAt(Gift* gift) {
    Size size = gift->getContentSize();
    Definition::addAnimationInNode(tileMap, "anim_twinkle", gift->getPositionX() + size.width / 2,
                                   gift->getPositionY() + 1.5f * size.height);
}

void PlayScene::addChestIcon(int n) {
    Sprite* icon = Sprite::createWithSpriteFrameName("checkGold.png");
    icon->setPosition(chestPlace(n, visibleSize));
    icon->setColor(Color3B::BLACK);
    Sprite* inner = Sprite::createWithSpriteFrameName("checkGold.png");
    inner->setScale(0.9f);
    Size size = icon->getContentSize();
    inner->setPosition(size.width / 2, size.height / 2);
    inner->setOpacity(100);
    icon->addChild(inner);
    icon->runAction(Spawn::create(FadeIn::create(1.5f), ScaleTo::create(1.5f, 0.5f)));
    addChild(icon, hudZ, "CHEST_GOLD");
}

void PlayScene::showToast() {
    float x = visibleSize.width / 2, y = visibleSize.height / 2;
    Label* toast =
        Label::createWithBMFont("res/fonts/fontScore.fnt", "YOU MUST FIND ENOUGH 3 GOLDEN CHEST");
    toast->setPosition(x, y - 100);
    // The warning is long: on narrow screens it shrinks to fit.
    toast->setScale(std::min(1.0f, (visibleSize.width - 20) / toast->getContentSize().width));
    toast->runAction(Sequence::create(
        Spawn::create(MoveTo::create(1, {x, y}), FadeIn::create(1)), DelayTime::create(2),
        Spawn::create(MoveTo::create(1, {x, y + 100}), FadeOut::create(1)), RemoveSelf::create()));
    addChild(toast, hudZ, "TOAST_TXT");
}

bool PlayScene::checkContactCoin() {
    Rect ghostBox = boxOf(ghost);
    for (Gift* coin : coins) {
        if (ghost->isMagnet && !coin->getActionByTag(magnetPullTag) &&
            ghostBox.distanceTo(coin->getPosition()) <= 300) {
            Action* pull = MoveTo::create(0.3f, ghost->getPosition());
            pull->setTag(magnetPullTag);
            coin->runAction(pull);
        }
        if (!ghostBox.containsPoint(coin->getPosition())) continue;
        RefPtr<Gift> keep(coin);
        flyGiftAuto(coin);
        SoundGame::playCoin();
        ++coinCount;
        setNumber(coinLabel, coinCount);
        coins.eraseObject(coin);
        return true;
    }
    return false;
}

void PlayScene::flyGiftAuto(Gift* gift) {
    Vec2 at = gift->getPosition();
    gift->stopActionByTag(magnetPullTag);
    gift->runAction(
        Sequence::create(Spawn::create(MoveTo::create(1, {at.x, at.y + 100}), FadeOut::create(1)),
                         RemoveSelf::create()));
}

// --- controls ---

void PlayScene::callJump(Ref*) {
    if (jumpCount > 1) return;
    ++jumpCount;
    SoundGame::playJump();
    if (auto* body = ghost->getPhysicsBody()) body->setVelocity({0, 300});
}

void PlayScene::walk(int direction) {
    moveStep = walkStep * direction;
    if (direction != 0) ghost->setFlippedX(direction > 0);
}

void PlayScene::releaseSteering() {
    moveStep = 0;
    touchId = noTouch;
}

void PlayScene::steer(int direction) {
    if (!playOn) return;
    if (direction != 0)
        walk(direction);
    else if (touchId == noTouch)
        moveStep = 0;
}

void PlayScene::onTouchesBegan(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        Vec2 p = Definition::convertCoordinate(touch->getLocationInView());
        if (p.x < visibleSize.width / 2) {
            touchId = touch->getId();
            walk(p.x < steeringSplit ? -1 : 1);
        } else {
            callJump(nullptr);
        }
    }
}

void PlayScene::onTouchesMoved(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        if (touch->getId() != touchId) continue;
        Vec2 p = Definition::convertCoordinate(touch->getLocationInView());
        walk(p.x < steeringSplit ? -1 : 1);
    }
}

void PlayScene::onTouchesEnded(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches)
        if (touch->getId() == touchId) {
            releaseSteering();
            steer(steering.direction());
        }
}

void PlayScene::onTouchesCancelled(const std::vector<Touch*>& touches) {
    onTouchesEnded(touches);
}

// --- keys and controllers ---

void PlayScene::holdDirection(int direction, unsigned source, bool held) {
    steering.hold(direction, source, held);
    steer(steering.direction());
}

void PlayScene::onKeyPressed(KeyCode key) {
    onKey(key, true);
}

void PlayScene::onKeyReleased(KeyCode key) {
    onKey(key, false);
}

void PlayScene::onKey(KeyCode key, bool pressed) {
    auto bound = KeyBindings::find(key);
    if (!bound) return;
    unsigned source = HeldSteering::key(unsigned(bound->second));
    switch (bound->first) {
    case KeyBindings::Action::Left:
        return holdDirection(-1, source, pressed);
    case KeyBindings::Action::Right:
        return holdDirection(1, source, pressed);
    case KeyBindings::Action::Jump:
        if (pressed && playOn) callJump(nullptr);
        return;
    case KeyBindings::Action::Pause:
        if (pressed && playOn) pauseGame(nullptr);
        return;
    case KeyBindings::Action::Rival:
        if (pressed) racing.toggleRival();
        return;
    case KeyBindings::Action::Select:
    case KeyBindings::Action::Back:
        return; // the dialogs' keys
    }
}

void PlayScene::listenToControllers() {
    auto* pad = EventListenerController::create();
    pad->onButtonPressed = [this](ControllerButton b) { onButton(b, true); };
    pad->onButtonReleased = [this](ControllerButton b) { onButton(b, false); };
    pad->onAxisMoved = [this](ControllerAxis axis, float value) { onAxis(axis, value); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(pad, this);
    auto* focus = EventListenerFocus::create();
    // A player who switches away finds the game paused.
    focus->onFocusLost = [this] {
        if (playOn) pauseGame(nullptr);
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(focus, this);
}

void PlayScene::onButton(ControllerButton button, bool pressed) {
    switch (button) {
    case ControllerButton::DPAD_LEFT:
        return holdDirection(-1, HeldSteering::padButton, pressed);
    case ControllerButton::DPAD_RIGHT:
        return holdDirection(1, HeldSteering::padButton, pressed);
    case ControllerButton::A:
        if (pressed && playOn) callJump(nullptr);
        return;
    case ControllerButton::START:
        if (pressed && playOn) pauseGame(nullptr);
        return;
    case ControllerButton::Y:
        if (pressed) racing.toggleRival();
        return;
    default:
        return;
    }
}

void PlayScene::onAxis(ControllerAxis axis, float value) {
    if (axis != ControllerAxis::LEFT_X) return;
    steering.moveStick(value);
    steer(steering.direction());
}
