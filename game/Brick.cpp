/*
 * Builds level bricks from type and gift names and plays out what a strike does to them. Init
 * turns the names into codes, sets the picture and body, and stores the coin count; checkContact
 * then branches on the type code alone. Breaking takes the brick out of its parent, while a gift
 * brick stays the same node and swaps its picture and body to become the pickup. Explosions and
 * coins are added to the map node in the brick's parent coordinates, so that node must be the
 * brick's parent.
 */
#include "game/Brick.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "game/Definition.h"
#include "game/LevelFormat.h"
#include "game/LoopedAnimation.h"
#include "game/StaticBody.h"

#include <vector>

using namespace engine;

namespace {

// An unknown brick kind breaks by itself; an unknown gift is nonstop.
int brickCode(const std::string& typeName) {
    // The index in the list is itself the brick code, so the list order must match the constants
    // that checkContact switches on.
    int code = levelformat::indexOf(levelformat::brickKinds, typeName);
    return code < 0 ? AutoBreak : code;
}

TypeOfSkill skillCode(const std::string& giftName) {
    // The index is cast straight to the enum, so the order of the gift names must follow
    // TypeOfSkill.
    int code = levelformat::indexOf(levelformat::giftNames, giftName);
    return code < 0 ? SKILL_NONSTOP : TypeOfSkill(code);
}

struct SkillPickup {
    const char* logLine;
    const char* frame;
    std::vector<Vec2> outline;
};

const SkillPickup& pickupFor(TypeOfSkill giftSkill) {
    static const SkillPickup magnet{
        "MAGNET", "skillMagnet.png", {{0, 0}, {-22.25f, 19.5f}, {-15, 27}, {5.75f, 8.75f}}};
    static const SkillPickup fast{
        "FAST", "skillFast.png", {{0, 0}, {-4.75f, 0.25f}, {-19.25f, 40}, {-5.25f, 44.5f}}};
    static const SkillPickup nonstop{"NONSTOP",
                                     "skillNonstop.png",
                                     {{0, 0},
                                      {-15.25f, -12.25f},
                                      {-31, 4.25f},
                                      {-29.75f, 15.75f},
                                      {-18.25f, 24.25f},
                                      {-7.25f, 23}}};
    if (giftSkill == SKILL_MAGNET) return magnet;
    if (giftSkill == SKILL_FAST) return fast;
    return nonstop;
}

// The outline moved so that its area-weighted centroid is the origin.
std::vector<Vec2> centredOnCentroid(std::vector<Vec2> points) {
    // Shoelace sums: area ends up as twice the signed area, hence the division by 3 * area rather
    // than 6. The sign cancels, so either winding works, but an outline enclosing no area would
    // divide by zero. For the magnet outline area is -594.75, which puts the centroid at about
    // (-7.92, 13.77).
    double area = 0, cx = 0, cy = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % points.size()];
        double cross = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        area += cross;
        cx += (a.x + b.x) * cross;
        cy += (a.y + b.y) * cross;
    }
    Vec2 centroid(static_cast<float>(cx / (3 * area)), static_cast<float>(cy / (3 * area)));
    for (Vec2& p : points)
        p -= centroid;
    return points;
}

} // namespace

Brick* Brick::create(std::string frameName, std::string typeName, std::string giftName, float x,
                     float y, int tag, int coinsToPay) {
    return createAutoreleased<Brick>(std::move(frameName), std::move(typeName), std::move(giftName),
                                     x, y, tag, coinsToPay);
}

bool Brick::init(std::string frameName, std::string typeName, std::string giftName, float x,
                 float y, int tag, int coinsToPay) {
    type = brickCode(typeName);
    if (type == GiftBrick) giftSkill = skillCode(giftName);
    if (!Sprite::init()) return false;
    setSpriteFrame(frameName);
    // An anchor one height below the picture draws it from y + h to y + 2h for a brick at y with
    // height h. The 1.5 and 2.5 height factors elsewhere depend on this.
    setAnchorPoint({0, -1});
    if (PhysicsBody* body = staticBody(getContentSize(), CONTACT_BRICK, tag, defaultBodyMaterial))
        setPhysicsBody(body);
    setTag(tag);
    setPosition(x, y);
    coinsLeft = coinsToPay;
    return true;
}

Vec2 Brick::pictureCentre() const {
    const Size& size = getContentSize();
    return getPosition() + Vec2(size.width / 2, 1.5f * size.height);
}

int Brick::checkContact(Node* mapNode) {
    switch (type) {
    case CanBreak:
        breakApart(mapNode);
        return 0;
    case AutoBreak:
        log("AUTO BREAK");
        breakApart(mapNode);
        return 0;
    case CoinBreak:
        return payCoin(mapNode);
    case AutoFall:
        sink();
        return 0;
    case GiftBrick:
        releaseSkill(mapNode);
        return 0;
    default:
        return 0;
    }
}

void Brick::breakApart(Node* mapNode) {
    Vec2 centre = pictureCentre();
    Definition::addAnimationInNode(mapNode, "anim_explosion", centre.x, centre.y);
    // The centre was read before this point, while the brick still had its place in the map.
    RefPtr<Brick> keepAlive(this); // removal may free the brick; it must outlive this call
    removeFromParent();
}

int Brick::payCoin(Node* mapNode) {
    initAnimCoinFly(mapNode);
    // A brick with 3 coins pays on three strikes: 3 to 2, 2 to 1, then the last coin turns it to
    // rock. A starting count of 0 or less still pays one coin.
    if (coinsLeft > 1) {
        --coinsLeft;
        moveUpAndDown();
    } else {
        setSpriteFrame("rock.png");
        // NotBreak falls to the default case of checkContact, so later strikes do nothing and pay
        // 0.
        type = NotBreak;
    }
    return 1;
}

void Brick::sink() {
    runAction(MoveTo::create(0.1f, getPosition() - Vec2(0, 50)));
}

void Brick::releaseSkill(Node* mapNode) {
    Vec2 centre = pictureCentre();
    Definition::addAnimationInNode(mapNode, "anim_explosion", centre.x, centre.y);
    const SkillPickup& pickup = pickupFor(giftSkill);
    log("%s", pickup.logLine);
    // The static body leaves before the node moves, so it never turns kinematic on the way.
    if (auto* old = getPhysicsBody()) old->removeFromWorld();
    Vec2 origin = getPosition();
    setSpriteFrame(pickup.frame);
    // Read after the frame change, so the pickup is placed by its new picture's size, not the
    // brick's.
    const Size& size = getContentSize();
    setAnchorPoint({0.5f, 0.5f});
    setPosition(origin.x + size.width / 2, origin.y + 2 * size.height);
    auto* body = PhysicsBody::createPolygon(centredOnCentroid(pickup.outline), defaultBodyMaterial);
    // Without a body the new picture stays where it was placed, with no contact mask and no
    // launch.
    if (!body) return;
    body->setRotationOffset(90);
    // The picture stays upright however the pickup lands.
    body->setRotationEnable(false);
    body->setContactTestBitmask(CONTACT_SKILL);
    body->setTag(getTag());
    setPhysicsBody(body);
    body->setVelocity({0, 200});
}

void Brick::initAnimCoinFly(Node* mapNode) {
    const Size& size = getContentSize();
    Vec2 start = getPosition() + Vec2(size.width / 2, 2.5f * size.height);
    Sprite* coin = Sprite::create();
    runAnimationForever(coin, "anim_coin");
    coin->setPosition(start);
    // The coin rises and fades together for half a second, then removes itself, so nothing has to
    // keep track of it.
    coin->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.5f, start + Vec2(0, 50)), FadeOut::create(0.5f)),
        RemoveSelf::create()));
    mapNode->addChild(coin, 20);
}

void Brick::moveUpAndDown() {
    // A second bump started midway would take the raised position as rest and leave the brick too
    // high, for example 10 units up if struck halfway.
    if (getNumberOfRunningActions() > 0) return;
    Vec2 rest = getPosition();
    runAction(
        Sequence::create(MoveTo::create(0.1f, rest + Vec2(0, 20)), MoveTo::create(0.1f, rest)));
}
