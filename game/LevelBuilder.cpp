/*
 * Walks the object groups of a tiled map and adds a node to that map for each object it can build.
 * The values of an object are read through small helpers that hold patrol ends and angles to sane
 * ranges. Items go through a table from item code to builder, while the other groups have one loop
 * each. The passes share the tag counter in `pieces`, so the order in which the caller runs them
 * decides which tags things get. Coins, gifts, monsters and guns are also put into the caller's
 * lists.
 */
#include "game/LevelBuilder.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "game/Brick.h"
#include "game/Gift.h"
#include "game/Gun.h"
#include "game/LevelFormat.h"
#include "game/Monster.h"
#include "game/Sign.h"
#include "game/StaticBody.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace levelformat;

namespace {
constexpr int itemZ = 15;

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
    // With both angles of a gun held to 360, the limits it makes from their sum and difference
    // stay within 720 either way.
    return std::clamp(valueAt(object, key).asInt(), -360, 360);
}

std::string text(const ValueMap& object, const char* key) {
    return valueAt(object, key).asString();
}

const std::vector<ValueMap>& objectsOf(TMXTiledMap* map, const char* group) {
    // The shared empty list lets a map without the group return a reference that stays valid, and
    // the loops over it then build nothing.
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

ContactKind terrainKind(const std::string& meta) {
    return meta == "border" ? CONTACT_BORDER : meta == "cross" ? CONTACT_CROSS : CONTACT_HAZARD;
}
} // namespace

// `pieces` is copied, but its members are references, so the lists and the counter that change are
// the caller's own. The size is the number of tiles times the size of one: 30 tiles of 70 make a
// width of 2100.
LevelBuilder::LevelBuilder(TMXTiledMap* map_, LevelPieces pieces_) : map(map_), pieces(pieces_) {
    Size tiles = map->getMapSize(), tile = map->getTileSize();
    mapWidth = int(tiles.width * tile.width);
    mapHeight = int(tiles.height * tile.height);
}

// When there is no decoration group, `sky` and `picture` keep the values the caller gave them.
bool LevelBuilder::backdrop(Color3B& sky, std::string& picture) const {
    TMXObjectGroup* decorations = map->getObjectGroup(decorationGroup);
    if (!decorations) return false;
    auto channel = [decorations](const char* key) {
        return uint8_t(decorations->getProperty(key).asInt());
    };
    sky = Color3B{channel("r"), channel("g"), channel("b")};
    picture = decorations->getProperty("bg").asString();
    return true;
}

void LevelBuilder::buildDecorations() {
    for (const ValueMap& object : objectsOf(map, decorationGroup)) {
        Sprite* decoration =
            tileObjectSprite(text(object, "name"), number(object, "x"), number(object, "y"));
        if (text(object, "type") == "rotation") {
            decoration->setRotation(90);
            // The content size is that of the unturned picture. The turn is about the anchor,
            // which lies below the picture and so swings it aside; this shift brings it back. A 70
            // by 70 picture at (x, y) then covers x to x + 70 and y to y + 70.
            Size size = decoration->getContentSize();
            decoration->setPosition(decoration->getPositionX() - size.width,
                                    decoration->getPositionY() + size.height);
        }
        map->addChild(decoration, 5);
    }
}

void LevelBuilder::buildTerrain() {
    for (const ValueMap& object : objectsOf(map, terrainGroup)) {
        int width = valueAt(object, "width").asInt(), height = valueAt(object, "height").asInt();
        Node* terrain = Node::create();
        // The node stands at the middle of the rectangle's top edge, and the body's offset of half
        // a height down centres it on the rectangle. With y 100 and height 40 the node is at 140
        // and the body reaches from 100 to 140.
        terrain->setPosition(number(object, "x") + float(width) / 2,
                             number(object, "y") + float(height));
        // The body and the node carry the same tag, so the counter is read once and moved on here.
        int tag = pieces.nextTag++;
        if (PhysicsBody* body =
                staticBody(Size(float(width), float(height)), terrainKind(text(object, "meta")),
                           tag, physics_material, Vec2(0, -float(height) / 2)))
            terrain->setPhysicsBody(body);
        terrain->setTag(tag);
        map->addChild(terrain, 0);
    }
}

// --- items ---

const std::map<int, LevelBuilder::ItemBuilder>& LevelBuilder::itemBuilders() {
    // A new item code needs its builder entered here. A code without an entry builds nothing.
    static const std::map<int, ItemBuilder> builders = {
        {ITEM_KEY, &LevelBuilder::buildGift},     {ITEM_CHEST, &LevelBuilder::buildGift},
        {ITEM_START, &LevelBuilder::buildStart},  {ITEM_CHECKPOINT, &LevelBuilder::buildBoard},
        {ITEM_FINISH, &LevelBuilder::buildBoard}, {ITEM_SPRING, &LevelBuilder::buildSpring},
        {ITEM_GUN, &LevelBuilder::buildGun},      {ITEM_SPINNER, &LevelBuilder::buildSpinner},
        {ITEM_SIGN, &LevelBuilder::buildSign},
    };
    return builders;
}

void LevelBuilder::buildItems(const std::function<void(Vec2)>& onStart) {
    // Set before the loop because buildStart, reached through the table, calls it.
    atStart = onStart;
    for (const ValueMap& object : objectsOf(map, itemGroup)) {
        auto builder = itemBuilders().find(valueAt(object, "type").asInt());
        if (builder != itemBuilders().end())
            (this->*builder->second)(object, number(object, "x"), number(object, "y"));
        // The item builders read the counter but leave it alone; it moves on here, once per
        // object. A start between two keys therefore leaves a gap: keys 7 and 9 with 8 unused.
        ++pieces.nextTag;
    }
}

// The list and the map both hold the gift under the current tag, so the scene can go from one to
// the other.
void LevelBuilder::addGift(Gift* gift) {
    gift->setTag(pieces.nextTag);
    pieces.gifts.pushBack(gift);
    map->addChild(gift, itemZ, pieces.nextTag);
}

void LevelBuilder::buildGift(const ValueMap& object, float x, float y) {
    addGift(
        Gift::create(x, y, valueAt(object, "type").asInt() == ITEM_KEY ? GIFT_KEY : GIFT_CHEST));
}

// A checkpoint or the finish: a board with the object's picture.
void LevelBuilder::buildBoard(const ValueMap& object, float x, float y) {
    bool finish = valueAt(object, "type").asInt() == ITEM_FINISH;
    Gift* gift = Gift::create(x, y, finish ? GIFT_FINISH : GIFT_CHECKPOINT);
    // The board's picture is set before the gift enters the list and the map.
    gift->initBoard(text(object, "img").c_str());
    addGift(gift);
}

void LevelBuilder::buildStart(const ValueMap& object, float x, float y) {
    log("HAS GHOST %f %f", x, y);
    // Whole-number halves: a width of 35 gives 17.
    int halfWidth = valueAt(object, "width").asInt() / 2;
    int halfHeight = valueAt(object, "height").asInt() / 2;
    atStart(Vec2(x + float(halfWidth), y + float(halfHeight)));
}

// The body and the sprite share the tag, as terrain does, but the spring joins no list in
// `pieces`.
void LevelBuilder::buildSpring(const ValueMap&, float x, float y) {
    Sprite* spring = tileObjectSprite("springUp.png", x, y);
    if (PhysicsBody* body = staticBody(spring->getContentSize(), CONTACT_SPRING, pieces.nextTag,
                                       defaultBodyMaterial))
        spring->setPhysicsBody(body);
    spring->setTag(pieces.nextTag);
    map->addChild(spring, itemZ);
}

void LevelBuilder::buildGun(const ValueMap& object, float x, float y) {
    Gun* gun = Gun::create(text(object, "name"), x, y, angle(object, "rotation"),
                           angle(object, "rotate"), map);
    log("HAS GUN HERE");
    pieces.guns.pushBack(gun);
    map->addChild(gun, itemZ);
}

void LevelBuilder::buildSpinner(const ValueMap& object, float x, float y) {
    Sprite* spinner = Sprite::createWithSpriteFrameName(text(object, "name"));
    spinner->setPosition(x + 36, y + 105);
    PhysicsBody* body = PhysicsBody::createCircle(35, defaultBodyMaterial);
    body->setContactTestBitmask(CONTACT_HAZARD);
    // A body that is not dynamic is not moved by gravity or pushes; the action below turns the
    // sprite once a second.
    body->setDynamic(false);
    spinner->setPhysicsBody(body);
    spinner->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    map->addChild(spinner, -1);
}

void LevelBuilder::buildSign(const ValueMap& object, float x, float y) {
    map->addChild(Sign::create(x, y, text(object, "text")), itemZ, pieces.nextTag);
}

// --- coins, bricks, monsters and elevators ---

int LevelBuilder::buildCoins() {
    const std::vector<ValueMap>& objects = objectsOf(map, coinGroup);
    for (const ValueMap& object : objects) {
        // The x handed on is the middle of the object's box and the y its upper edge, unlike the
        // gifts among the items, which pass the object's own corner.
        Gift* coin = Gift::create(number(object, "x") + number(object, "width") / 2,
                                  number(object, "y") + number(object, "height"), GIFT_COIN);
        coin->setTag(pieces.nextTag);
        pieces.coins.pushBack(coin);
        map->addChild(coin, 10, pieces.nextTag);
        ++pieces.nextTag;
    }
    // One coin is made per object, so the size of the group is the number of coins.
    return int(objects.size());
}

void LevelBuilder::buildBricks() {
    for (const ValueMap& object : objectsOf(map, brickGroup)) {
        Brick* brick = Brick::create(text(object, "img"), text(object, "type"),
                                     text(object, "gift"), number(object, "x"), number(object, "y"),
                                     pieces.nextTag, valueAt(object, "coin").asInt());
        map->addChild(brick, 10, pieces.nextTag);
        ++pieces.nextTag;
    }
}

void LevelBuilder::buildMonsters() {
    for (const ValueMap& object : objectsOf(map, monsterGroup)) {
        std::string name = text(object, "name");
        bool horizontal = text(object, "type") == "moveX";
        // The patrol's ends are held to the side of the map it runs along. On a map 2100 wide an
        // end of 5000 becomes 2100, and one that is not finite becomes 0. A type other than
        // "moveX" means a vertical patrol.
        int extent = horizontal ? mapWidth : mapHeight;
        Monster* monster =
            Monster::create(number(object, "x"), number(object, "y"), name, horizontal,
                            alongMap(object, "from", extent), alongMap(object, "to", extent),
                            pieces.nextTag, mapHeight);
        pieces.monsters.pushBack(monster);
        // Those that rise out of the ground stand behind it.
        map->addChild(monster, name == "poker" || name == "barnacle" ? 1 : 20);
        ++pieces.nextTag;
    }
}

void LevelBuilder::buildElevators() {
    for (const ValueMap& object : objectsOf(map, elevatorGroup)) {
        Sprite* elevator = Sprite::createWithSpriteFrameName(text(object, "name"));
        Size size = elevator->getContentSize();
        // The sprite is placed by its centre, so half a width and one and a half heights put its
        // picture where a tile object's would stand.
        Vec2 first(number(object, "x") + size.width / 2, number(object, "y") + 1.5f * size.height);
        bool horizontal = text(object, "type") == "moveX";
        int extent = horizontal ? mapWidth : mapHeight;
        float from = alongMap(object, "from", extent), to = alongMap(object, "to", extent);
        // Vertical ends are measured down from the top of the map, as Tiled does, while y here
        // grows upwards. With a map height of 700, an end at 140 and a picture 70 high, the centre
        // goes to 700 - 140 + 35 = 595.
        Vec2 a = horizontal ? Vec2(from + size.width / 2, first.y)
                            : Vec2(first.x, float(mapHeight) - from + size.height / 2);
        Vec2 b = horizontal ? Vec2(to + size.width / 2, first.y)
                            : Vec2(first.x, float(mapHeight) - to + size.height / 2);
        elevator->setPosition(first);
        elevator->setTag(pieces.nextTag);
        if (PhysicsBody* body = staticBody(size, CONTACT_CROSS, pieces.nextTag, physics_material))
            elevator->setPhysicsBody(body);
        // Each leg takes 0.02 seconds per unit, a speed of 50 a second between the ends: from 200
        // to 500 takes 6 seconds. The absolute value lets the ends come in either order.
        float leg = float(std::abs(int(to - from))) * 0.02f;
        elevator->runAction(RepeatForever::create(
            Sequence::create(MoveTo::create(leg, a), MoveTo::create(leg, b))));
        map->addChild(elevator, 20);
        ++pieces.nextTag;
    }
}
