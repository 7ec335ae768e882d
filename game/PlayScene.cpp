/*
 * Plays one level: it loads the map, turns input and physics contacts into the ghost's moves,
 * counts what is collected and ends the attempt. reloadGame prepares a start in a fixed order: the
 * old map goes, the counters restart, the new map loads and the loaders fill the lists of coins,
 * gifts, monsters and guns. After a delay startLevel switches play on through setTouchEnabled,
 * which schedules two timed passes: update walks the ghost, and updateContact looks for falls and
 * pickups by overlap. Physics contacts come separately, through onContactBegin. An attempt ends in
 * gameOver, and continueAfterGameOver goes back to the checkpoint or reloads the level.
 */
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
#include "game/LevelBuilder.h"
#include "game/LevelFormat.h"
#include "game/Monster.h"
#include "game/PauseDialog.h"
#include "game/PlayHud.h"
#include "game/SceneRoutes.h"
#include "game/Sign.h"
#include "game/SolidWalk.h"
#include "game/SoundGame.h"

#include <cstdio>
#include <optional>

using namespace engine;

// Carries the level number from createScene to init, since create takes no argument.
int firstLevel = 0;
// This pointer and the two dialogs below own nothing; init sets them and the destructor clears
// them.
Ghost* ghost = nullptr;
CompletedDialog* dialogCompleted = nullptr;
PauseDialog* dialogPause = nullptr;
int currTagSpring = 0;
std::string PlayScene::draftMap;
bool PlayScene::playedDirectly = false;

namespace {
constexpr int hudZ = 100;
// Map units the ghost walks per update, before its speed multiplier; walk gives it the sign of the
// direction.
constexpr int walkStep = 3;
// In the left half of the screen, a touch left of this x walks left and the others walk right: x
// 100 gives -1, x 150 gives 1.
constexpr float steeringSplit = 125;
constexpr int delayedStartTag = 1500;
constexpr int magnetPullTag = 999;
// Two stars ask for the map's coins and this many more (from coin bricks and chests).
constexpr int coinsBeyondTheMap = 30;

// The pattern must hold exactly one %d. Text beyond 63 characters is cut off by snprintf rather
// than overrunning the buffer.
std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void setNumber(Label* label, int value) {
    label->setString(format("%d", value));
}

// A body's contact test mask doubles as its kind here: it is compared whole with the CONTACT_
// values, not tested bit by bit.
int kindOf(PhysicsShape* shape) {
    return shape->getBody()->getContactTestBitmask();
}

// Most objects (nearly all with a physics body) a level may hold: the largest shipped level
// holds about a hundred, and bodies heaped on one place cost a frame a share of their square.
constexpr size_t maxMapObjects = 1000;

// A map read ahead of its level (preloadPictures), for the level's loading to take.
struct MapReadAhead {
    std::string file;
    TMXMapInfo info;
};
// Holds one map at most, shared by all scenes; a later read ahead replaces it.
std::optional<MapReadAhead>& mapReadAhead() {
    static std::optional<MapReadAhead> map;
    return map;
}

// The map in `file`, read ahead or now; false, with `error` set, when it cannot be played.
bool readMap(const std::string& file, TMXMapInfo& info, std::string& error) {
    // A map read ahead is handed over once: its content is moved out and the slot emptied, so a
    // restart of the same level parses the file again. It needs no second budget check, because
    // preloadPictures stores a map only after this function has accepted it.
    if (std::optional<MapReadAhead>& ahead = mapReadAhead(); ahead && ahead->file == file) {
        info = std::move(ahead->info);
        ahead.reset();
        return true;
    }
    return parseTMXFile(file, info, error) && picturesFitTheBudget(info, error);
}

size_t objectCount(TMXTiledMap* map) {
    size_t count = 0;
    for (TMXObjectGroup* group : map->getObjectGroups())
        count += group->getObjects().size();
    return count;
}

Rect boxOf(Node* node) {
    return node->getBoundingBox();
}
} // namespace

Scene* PlayScene::createScene(int level) {
    // Must come before create, because init loads this level straight away.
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
    // Another play scene may already have set these globals to its own objects, so each is cleared
    // only if it still belongs to this scene. The dialogs are recognised by their parent.
    if (ghost == ghostRef.get()) ghost = nullptr;
    if (dialogCompleted && dialogCompleted->getParent() == this) dialogCompleted = nullptr;
    if (dialogPause && dialogPause->getParent() == this) dialogPause = nullptr;
}

// --- building the scene ---

bool PlayScene::init() {
    if (!LayerColor::initWithColor(Color4B(90, 216, 223, 255))) return false;
    visibleSize = Director::instance().getVisibleSize();
    // The display and buttons come first: reloadGame writes to the counter labels, and showing the
    // touch controls needs the jump button.
    buildDisplay();
    buildButtons();

    auto* contacts = EventListenerPhysicsContact::create();
    contacts->onContactBegin = [this](PhysicsContact& contact) { return onContactBegin(contact); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(contacts, this);
    setKeyboardEnabled(true);
    listenToControllers();

    // ghostRef keeps the ghost alive while it has no parent, as between two maps. The ghost and
    // both dialogs must exist before reloadGame, which detaches the ghost and later starts play
    // through code that asks the dialogs whether they are visible.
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
    // Each row names the label member to fill, so that one loop builds the three counters and
    // leaves lifeLabel, coinLabel and keyLabel ready for use.
    struct Counter {
        const char* frame;
        float x;
        Label** label;
        Vec2 at;
    };
    const Counter counters[] = {{"frameLife.png", 10, &lifeLabel, {55, 40}},
                                {"frameGold.png", 98, &coinLabel, {50, 40}},
                                {"frameKey.png", 221, &keyLabel, {55, 40}}};
    for (const Counter& counter : counters)
        addChild(
            playhud::counter(counter.frame, counter.x, counter.at, visibleSize, *counter.label),
            hudZ);
    for (int n = 0; n < 3; ++n)
        addChild(playhud::chestPlace(n, visibleSize), hudZ, "CHEST_PLACE");
}

void PlayScene::buildButtons() {
    MenuItemSprite* jump = playhud::playButton("btnUp.png", [this](Ref* s) { callJump(s); });
    jump->setAnchorPoint({1, 0});
    jump->setPosition(visibleSize.width - 70, 20);
    MenuItemSprite* pause = playhud::playButton("btnPause.png", [this](Ref* s) { pauseGame(s); });
    pause->setAnchorPoint({1, 1});
    pause->setPosition(visibleSize.width - 10, visibleSize.height - 10);
    Menu* menu = Menu::create(jump, pause);
    menu->setPosition(0, 0);
    menu->setEnabled(false); // until play is on
    // setTouchEnabled finds the menu by this name to show and enable it with play.
    addChild(menu, hudZ, "MENU");
    jumpButton = jump;

    // The arrows are only pictures without handlers; onTouchesBegan decides the direction from
    // where the touch lands. Direction -1 gives a picture turned by -90 degrees at x 60, stored at
    // index 0.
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
    // Sets the state for the device already in use, as the listener reports only later changes.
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
    addChild(playhud::loadingLayer(newLevel, visibleSize), 1000, "LOADING");

    // The order of these steps matters: the loaders need tileMap, the lists must be empty before
    // they are filled, and the ghost can join the map only once it is loaded. A failed step
    // returns early, so the delayed start below is not set up for that level.
    removePreviousStart();
    restartCounters(newLevel);
    if (!loadMap(newLevel)) return;
    loadObjects();
    // Cleared just before loadItems, whose callback sets it again when it meets a start object;
    // otherwise the start of an earlier map would count for this one.
    startFound = false;
    loadItems();
    loadObstacles();
    if (!startFound) return abandonLevel(mapFile(newLevel) + " has no start object (item type 3)");
    tileMap->addChild(ghost, 10);
    followGhost();
    // Needs the size that loadMap worked out, since the map's identity includes it. A draft is
    // passed as level 0.
    racing.start(isDraft() ? 0 : newLevel, mapIdentity(), tileMap);

    // A restart within the 1.5 seconds would otherwise leave the earlier start pending, and play
    // would begin too early for the new map.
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
    // The scene graph owned the map, so the pointer is cleared with it; nodeOfBody and freezeLevel
    // test it for null.
    tileMap = nullptr;
    // The chest icons all share one name and each call removes one, hence the loop.
    while (getChildByName("CHEST_GOLD"))
        removeChildByName("CHEST_GOLD");
    if (background) background->removeFromParent();
    background = nullptr;
    removeChildByName("LIGHT");
    removeChildByName("TOAST_TXT");
    // The lists hold references of their own, so the old map's pieces would stay in them, and be
    // checked for pickups, if they were not emptied.
    coins.clear();
    gifts.clear();
    monsters.clear();
    guns.clear();
}

void PlayScene::restartCounters(int newLevel) {
    moveStep = 0;
    // The tags given to the level's pieces are counted from here again for each map; nodeOfBody
    // finds a piece by its tag.
    tagCounter = 1000;
    tickCount = 0;
    level = newLevel;
    chestCount = 0;
    coinCount = 0;
    keyCount = 0;
    smokeTick = 0;
    resetJumps();
    // Two continues from the checkpoint; the label is set to match below.
    lifeCount = 2;
    attemptOver = false;
    coinLabel->setString("0");
    keyLabel->setString("0");
    lifeLabel->setString("2");
}

std::string PlayScene::mapFile(int number) {
    // A draft replaces the file whatever the number; otherwise level 7 reads res/maps/map7.tmx.
    return isDraft() ? draftMap : format("res/maps/map%d.tmx", number);
}

// Only reports and queues the way out, so callers must return afterwards and not go on with the
// level.
void PlayScene::abandonLevel(const std::string& reason) {
    logError("level %d cannot be played: %s", level, reason.c_str());
    // A run asked for this level (or draft map) ends failed; else the player is told on the
    // menu. Not at once: the scene may still be under construction.
    if (playedDirectly || isDraft()) {
        runAction(CallFunc::create([] { Director::instance().end(1); }));
        return;
    }
    std::string notice = "Level " + std::to_string(level) + " cannot be played:\n" + reason;
    runAction(
        CallFunc::create([notice] { Director::instance().replaceScene(mainMenuScene(notice)); }));
}

void PlayScene::preloadPictures(int number) {
    TMXMapInfo info;
    std::string error;
    // If this map was already read ahead, readMap takes it out of the slot, and the last line of
    // this method puts it back.
    if (!readMap(mapFile(number), info, error)) return;
    TextureCache& pictures = TextureCache::instance();
    // The background first: the largest, it takes longest.
    if (const TMXObjectGroupInfo* decorations = info.objectGroup(levelformat::decorationGroup))
        if (std::string picture = valueAt(decorations->properties, "bg").asString();
            !picture.empty())
            pictures.addImageInBackground("res/bg/" + picture);
    for (const TMXTilesetInfo& tileset : info.tilesets)
        if (!tileset.image.empty()) pictures.addImageInBackground(tileset.image);
    for (const TMXLayerInfo& layer : info.layers)
        if (!layer.image.empty()) pictures.addImageInBackground(layer.image);
    // Comes last because the move empties info, which the loops above still read.
    mapReadAhead() = MapReadAhead{mapFile(number), std::move(info)};
}

bool PlayScene::loadMap(int newLevel) {
    TMXMapInfo info;
    std::string error;
    if (!readMap(mapFile(newLevel), info, error)) {
        abandonLevel(error);
        return false;
    }
    tileMap = TMXTiledMap::createWithMapInfo(std::move(info));
    addChild(tileMap, 5, "MAP");
    // From here on the map is already in the scene, so a refused map stays there until the scene
    // is left or the next start removes it.
    if (!tileMap->getObjectGroup(levelformat::terrainGroup)) {
        abandonLevel(mapFile(newLevel) + " has no \"collision\" object group to stand on");
        return false;
    }
    if (size_t objects = objectCount(tileMap); objects > maxMapObjects) {
        abandonLevel(mapFile(newLevel) + " holds " + std::to_string(objects) +
                     " objects; a level may hold at most " + std::to_string(maxMapObjects));
        return false;
    }
    // Both layers stay behind the ghost, which joins the map at 10, and bg2 lies behind bg1. A map
    // may lack either.
    if (TMXLayer* layer = tileMap->getLayer("bg1")) layer->setLocalZOrder(3);
    if (TMXLayer* layer = tileMap->getLayer("bg2")) layer->setLocalZOrder(2);
    Size tiles = tileMap->getMapSize(), tile = tileMap->getTileSize();
    // Sizes in map units: 100 tiles of 32 make a width of 3200. They bound the camera, decide when
    // the ghost is lost and set the time limit for three stars.
    mapWidth = int(tiles.width * tile.width);
    mapHeight = int(tiles.height * tile.height);
    return true;
}

MapIdentity PlayScene::mapIdentity() const {
    // The file is read again for its checksum, because the parsed map no longer holds the raw
    // text. A file that cannot be read counts as empty text.
    std::optional<std::string> bytes = FileUtils::instance().readText(mapFile(level));
    return {mapWidth, mapHeight, checksumOf(bytes.value_or(""))};
}

void PlayScene::followGhost() {
    // Moves the map, not the ghost, so that the ghost stays in view without showing anything
    // beyond the map's edges.
    tileMap->runAction(Follow::create(ghost, Rect(0, 0, float(mapWidth), float(mapHeight))));
    if (!background) return;
    Size picture = background->getContentSize();
    // Bounded by the picture's own size instead of the map's, so the background stops at its own
    // edges.
    background->runAction(Follow::create(ghost, Rect(0, 0, picture.width, picture.height)));
}

void PlayScene::startLevel(float) {
    removeChildByName("LOADING");
    // A dialog opened or a death begun during the loading switches play on itself.
    bool dialogOpen = dialogPause->isVisible() || dialogCompleted->isVisible();
    // Leaves play off; whichever dialog or death is under way decides when it goes on.
    if (dialogOpen || ghost->isDying()) return;
    setTouchEnabled(true);
    // The help is recorded as shown before it appears, so it comes up once, on level 1 and not in
    // drafts.
    if (level == 1 && !isDraft() && !Definition::isHelpShown()) {
        Definition::setHelpShown();
        log("SHOW FIRST HELP");
        addChild(FirstHelp::create(), hudZ, "HELP");
    }
}

// Puts the ghost back without rebuilding the map. Coins, keys, chests and tickCount are kept, so
// time spent before a death still counts towards the stars and the best time. The caller has
// already taken the life.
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
    // The menu is looked up by name and cast, so a missing menu is simply passed over.
    if (auto* menu = dynamic_cast<Menu*>(getChildByName("MENU"))) {
        menu->setVisible(on);
        menu->setEnabled(on);
    }
    // Must be set before steer is called below, which does nothing while play is off.
    playOn = on;
    if (on) {
        // Forgets the touch that steered before the stop; a key or stick still held takes over
        // again through steer at the end.
        releaseSteering();
        // The interval is shorter than a frame at 60 a second (about 0.017), so update runs on
        // every frame, while updateContact runs about 20 times a second.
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
    // A repeated call with the same value changes nothing, so freezing twice needs only one
    // release.
    if (freeze == frozen) return;
    frozen = freeze;
    // Stops the physics bodies; the walk over the map below stops the nodes' own actions and
    // timers.
    if (Scene* scene = getScene()) scene->setSimulationPaused(freeze);
    if (!tileMap) return;
    // Monsters keep the state play gave them; everything else in the map stops and goes on.
    std::vector<Node*> pending{tileMap};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        // The cast gives null for other nodes, and null is not in the list, so only listed
        // monsters are passed over. Their children are still visited.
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
    // The first ending counts: a finish or death reported again before a continue or restart would
    // otherwise play the sound and record the time twice.
    if (attemptOver) return;
    attemptOver = true;
    log("GAMEOVER");
    died ? SoundGame::playGhostDeath() : SoundGame::playFinish();
    // A death stops the condition before racing.finish, so a failed attempt never sets a best
    // time.
    bool newBest = !died && racing.finish(tickCount);
    dialogCompleted->show(died, level + 1, starsForAttempt(), true);
    if (!died) dialogCompleted->showBest(racing.best(), newBest);
}

void PlayScene::continueAfterGameOver() {
    // With the starting count of 2, the first continue leaves 1, the second leaves 0 and the third
    // reloads the whole level with fresh counters.
    if (lifeCount == 0) return reloadGame(level);
    --lifeCount;
    reloadCheckPoint();
}

int PlayScene::starsForAttempt() const {
    // The limit is in whole seconds. A map of 3000 by 600 gives 3600 / 15 = 240, so 239 seconds
    // earn three stars however few the coins, while 240 seconds leave the coin count to decide.
    if (playSeconds() < (mapWidth + mapHeight) / 15) return 3;
    return coinCount >= coinTarget ? 2 : 1;
}

// --- loaders ---

LevelBuilder PlayScene::builder() {
    // Each loader takes a builder of its own around the same lists and tag counter. tileMap must
    // be loaded first.
    return LevelBuilder(tileMap, LevelPieces{coins, gifts, monsters, guns, tagCounter});
}

void PlayScene::loadObjects() {
    LevelBuilder build = builder();
    Color3B sky;
    std::string picture;
    // Without a backdrop the layer keeps the colour it has and background stays null, which
    // followGhost allows for.
    if (build.backdrop(sky, picture)) {
        setColor(sky);
        if (!picture.empty()) {
            background = Sprite::create("res/bg/" + picture);
            background->setAnchorPoint({0, 0});
            background->setPosition(0, 0);
            addChild(background);
        }
    }
    GameMusic::playLevel(picture); // the same track goes on over a restart
    build.buildDecorations();
    build.buildTerrain();
}

void PlayScene::loadItems() {
    LevelBuilder build = builder();
    // Called for a start object. It places the ghost and also makes the start the first
    // checkpoint, so a death before any sign returns there. With several starts the last one wins.
    build.buildItems([this](Vec2 start) {
        ghost->reload(start.x, start.y);
        checkPoint = start;
        startFound = true;
        log("NEW GHOST %f %f", ghost->getPositionX(), ghost->getPositionY());
    });
    // A map with 50 coins asks for 80, so collecting the loose coins alone is not enough for two
    // stars.
    coinTarget = build.buildCoins() + coinsBeyondTheMap;
    build.buildBricks();
}

void PlayScene::loadObstacles() {
    LevelBuilder build = builder();
    build.buildMonsters();
    build.buildElevators();
}

// --- contact rules ---

Node* PlayScene::nodeOfBody(PhysicsShape* shape) const {
    // Bodies and their nodes are matched by tag among the map's direct children. The result is
    // null when there is no map or the piece has already been removed, so callers must test it.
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
            // Returning false drops the contact, so the ghost rises through a platform from below:
            // at y 180 it passes one at 200, at 230 it lands on it and gets its jumps back.
            if (ghost->getPositionY() < node->getPositionY()) return false;
            resetJumps();
        }
    }
    // A stomp gives the ghost no bounce, whatever the materials.
    if (kindOf(a) == CONTACT_MONSTER || kindOf(b) == CONTACT_MONSTER) contact.setRestitution(0);
    // The engine may report the two shapes in either order. The first call returns false when its
    // first shape is not the ghost, and only then is the swapped order tried.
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
        resetJumps();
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
    // The 20 units tell a bump from a landing. With a brick at y 200, a ghost at 215 gives 195 and
    // hits it from below or the side; a ghost at 240 gives 220 and stands on it. A bump earns a
    // coin only if checkContact returns true.
    if (ghost->getPositionY() - 20 < brick->getPositionY()) {
        if (brick->checkContact(tileMap)) {
            ++coinCount;
            SoundGame::playCoin();
            setNumber(coinLabel, coinCount);
        }
        return;
    }
    resetJumps();
    // Only these two types react to being stood on; the others just give the jumps back.
    if (brick->getType() == AutoFall || brick->getType() == AutoBreak) brick->checkContact(tileMap);
}

void PlayScene::pressSpring(Node* node) {
    auto* spring = dynamic_cast<Sprite*>(node);
    // The ghost must be more than 100 units above the spring, so touching it from the side does
    // nothing: for a spring at y 100, a ghost at 190 is ignored and one at 210 is thrown up.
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
    if (monster->type == MONSTER_UNKILLABLE) return ghost->death();
    // The ghost's foot must be above the level set by the monster's height. A ghost at y 180 and
    // 80 high has its foot at 140, which beats a monster at 100 and 60 high (130); at 160 the foot
    // is at 120 and the ghost dies.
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
    ghost->playSkill(pickup->giftSkill);
    Definition::addAnimationInNode(tileMap, "anim_twinkle", pickup->getPositionX(),
                                   pickup->getPositionY());
    // Must stay last: removal may destroy the pickup, whose skill and position are read above.
    tileMap->removeChildByTag(pickup->getTag());
}

// --- timed play logic ---

void PlayScene::update(float) {
    // Recorded before the count goes up, so each place belongs to the tick that has just ended. On
    // the first update there is none yet.
    if (tickCount > 0) racing.record(*ghost); // as drawn after the last update
    ++tickCount;
    racing.moveRival(tickCount);
    if (moveStep == 0) return;
    // Counts walking updates only, so a puff comes after every 30 of them, however long the ghost
    // stood still in between.
    ++smokeTick;
    walkGhost(float(moveStep * ghost->speedMultiplier));
    if (smokeTick % 30 == 0) puffSmoke();
}

void PlayScene::walkGhost(float step) {
    PhysicsWorld* world = getScene() ? getScene()->getPhysicsWorld() : nullptr;
    // The ghost is moved by position, which physics would not hold back, so walkableStep limits
    // the step against the shapes that stopsWalk names. Without a world or body the full step is
    // taken.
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
        // Guns share the border kind but do not block a walk, so they are told apart by their
        // node.
        return !dynamic_cast<Gun*>(node);
    case CONTACT_CROSS: // elevators are sprites, planks bare nodes
        return dynamic_cast<Sprite*>(node) && ghost->getPositionY() >= node->getPositionY();
    default:
        return false;
    }
}

void PlayScene::puffSmoke() {
    Sprite* smoke = Sprite::create();
    // Appears behind the feet: moveStep is 3 when walking right, which puts it 30 units to the
    // left, and -3 puts it 30 to the right.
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
    // Two tiles of grace: with tiles of 32 the ghost is lost below y -64, left of x -64 or beyond
    // the width plus 64. There is no upper limit, so a high jump is harmless.
    float margin = tileMap->getTileSize().width * 2;
    if (!ghost->isDying() && (at.y < -margin || at.x < -margin || at.x > float(mapWidth) + margin))
        return ghost->death();
    checkContactCoin();
    for (Gun* gun : guns)
        gun->isActive(ghost->getPosition());
    Rect ghostBox = boxOf(ghost);
    // Goes by index and reads the size anew each time, because collectGift may take the gift out
    // of the list.
    for (size_t i = 0; i < gifts.size(); ++i) {
        Gift* gift = gifts.at(i);
        if (boxOf(gift).intersectsRect(ghostBox)) collectGift(gift);
        // A finish ends the attempt in the middle of the list; nothing more may be collected after
        // it.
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
        // Without a key the chest stays closed and can be tried again later.
        if (keyCount <= 0) break;
        --keyCount;
        SoundGame::playSkill();
        twinkleAt(gift);
        setNumber(keyLabel, keyCount);
        gift->checkBoard();
        break;
    case GIFT_CHEST_OPEN:
        // Emptying takes time: each pass in which the ghost overlaps the chest adds one, and
        // leaving it keeps the progress made. At passesToEmpty it gives ten coins and counts as a
        // chest.
        ++gift->collectTicks;
        gift->showProgress();
        if (gift->collectTicks < Gift::passesToEmpty) break;
        SoundGame::playSkill();
        twinkleAt(gift);
        flyGiftAuto(gift);
        coinCount += 10;
        setNumber(coinLabel, coinCount);
        // Called before the count goes up, so the first chest fills place 0.
        addChestIcon(chestCount);
        ++chestCount;
        gifts.eraseObject(gift);
        break;
    case GIFT_CHECKPOINT: {
        SoundGame::playSkill();
        gift->checkBoard();
        Size sign = gift->getContentSize();
        twinkleAt(gift);
        // Above the middle of the sign, so that the ghost drops in. A sign at (200, 100), 40 wide
        // and 60 high, with a ghost 80 high gives x 200 + 20 = 220 and y 100 + 80 + 90 = 270.
        checkPoint =
            Vec2(gift->getPositionX() + sign.width / 2,
                 gift->getPositionY() + ghost->getContentSize().height + 1.5f * sign.height);
        break;
    }
    // Reached on every pass while the ghost stands at the finish, so the toast is added only when
    // none is showing.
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
    addChild(playhud::chestIcon(n, visibleSize), hudZ, "CHEST_GOLD");
}

void PlayScene::showToast() {
    addChild(playhud::chestWarning(visibleSize), hudZ, "TOAST_TXT");
}

// Takes one coin per call at most and returns at once, because erasing it would upset the loop
// over the list. Several coins touched together are taken on successive passes.
bool PlayScene::checkContactCoin() {
    Rect ghostBox = boxOf(ghost);
    for (Gift* coin : coins) {
        // A pull heads for where the ghost was when it began. While it runs the tag keeps a second
        // one from starting; once it ends, a coin still not caught gets a new pull towards the
        // ghost's new place.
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
    // A magnet pull still running would fight the upward move over the coin's position.
    gift->stopActionByTag(magnetPullTag);
    gift->runAction(
        Sequence::create(Spawn::create(MoveTo::create(1, {at.x, at.y + 100}), FadeOut::create(1)),
                         RemoveSelf::create()));
}

// --- controls ---

// Standing on something again (or starting) gives back both jumps.
void PlayScene::resetJumps() {
    jumpCount = 0;
}

void PlayScene::callJump(Ref*) {
    // Allows a jump at counts 0 and 1, so two in a row; the third is ignored until resetJumps.
    if (jumpCount > 1) return;
    ++jumpCount;
    SoundGame::playJump();
    // Sets the velocity instead of adding to it, so a second jump rises as strongly in a fall as
    // from the ground. Walking is unaffected, since it moves the position.
    if (auto* body = ghost->getPhysicsBody()) body->setVelocity({0, 300});
}

void PlayScene::walk(int direction) {
    moveStep = walkStep * direction;
    // A stop keeps the ghost facing the way it last walked.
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
            // The newest touch in the left half takes over the steering; lifting the earlier one
            // then changes nothing.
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
            // Hands the walk back to a key or stick that is still held.
            steer(steering.direction());
        }
}

void PlayScene::onTouchesCancelled(const std::vector<Touch*>& touches) {
    onTouchesEnded(touches);
}

// --- keys and controllers ---

void PlayScene::holdDirection(int direction, unsigned source, bool held) {
    // Recorded even while play is off, so a key released during a dialog does not go on walking
    // afterwards, and one still held resumes the walk when setTouchEnabled switches play on.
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
    // Gives each bound key its own source, so two keys for one direction can be held and released
    // independently.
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
        // Works whether play is on or off, unlike jumping and pausing.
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
        // During loading or behind a dialog play is already off, so no pause dialog is opened.
        if (playOn) pauseGame(nullptr);
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(focus, this);
}

void PlayScene::onButton(ControllerButton button, bool pressed) {
    switch (button) {
    case ControllerButton::DPAD_LEFT:
        // The release is passed on as well, whatever the state of play, so that the direction does
        // not stay held.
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
    // The stick sends values, not presses, so HeldSteering turns them into a direction before
    // steer is asked to follow it.
    steering.moveStick(value);
    steer(steering.direction());
}
