/*
 * Holds the scene tree together: each node owns a reference to its children, places them relative
 * to itself and passes enter, exit, cleanup and drawing down to them. Changes to the tree mark the
 * child list dirty, and it is sorted when next read through getChildren. World transforms are
 * worked out by climbing the parents on each call, so nothing cached can go stale. Actions, timers
 * and listeners live in shared managers keyed by the node, which is why both cleanup and the
 * destructor must withdraw it from them.
 */
#include "engine/core/Node.h"

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Check.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <numbers>
#include <utility>

namespace engine {

Node::~Node() {
    // A node can die with timers or actions left only if it was never cleaned up; drop them so
    // the scheduler and the action manager hold no dangling pointer.
    Scheduler::instance().unscheduleAllForTarget(this);
    ActionManager::instance().forgetTarget(this);
    EventDispatcher::instance().removeEventListenersForNode(this);
    // The body may be held elsewhere and outlive the node, so it is told to let go.
    if (body_) body_->onDetach();
    for (Node* child : children_) {
        // A child that something else still holds survives the release and must not keep a pointer
        // to this dead parent.
        child->parent_ = nullptr;
        child->release();
    }
}

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child, int localZOrder, int tag) {
    ENGINE_CHECK(child, "addChild was given no node");
    ENGINE_CHECK(child != this, "a node was added as a child of itself");
    ENGINE_CHECK(!child->parent_, "a node that has a parent was added to another; remove it first");
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // Each parent numbers its own children, so these numbers can be compared between siblings but
    // not across parents.
    child->orderOfArrival_ = nextArrival_++;
    if (tag != INVALID_TAG) child->tag_ = tag;
    children_.push_back(child);
    childrenDirty_ = true;
    // Comes last, so that onEnter finds the child linked, ordered and tagged. Under a parent that
    // is not running, the child enters later along with it.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChild(child, localZOrder);
    child->name_ = name;
}

// Const because reading the children triggers it; the list and its dirty flag are mutable for
// that. Several additions in a row cost one sort.
void Node::sortChildren() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // When several children share a tag, the first in drawing order is returned.
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->name_ == name) return child;
    return nullptr;
}

// Climbs to the root and gives nullptr when that root is not a Scene, as in a subtree not yet
// added to one.
Scene* Node::getScene() const {
    const Node* node = this;
    while (node->parent_)
        node = node->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Takes the child off the list first, so code run by its exit no longer finds it there, though its
// parent pointer still works until the end. Cleanup must come before dropChildren, because it
// reaches the descendants through the child list. The release is last, as it may destroy the
// child.
void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    children_.erase(children_.begin() + index);
    if (child->running_) child->onExit();
    if (cleanup) {
        child->cleanup();
        child->dropChildren();
    }
    child->parent_ = nullptr;
    child->release();
}

// A node removed for good may live on a little (a running action holds it); its children must
// not wait for that to be free to join another parent.
void Node::dropChildren() {
    // The list is emptied before any release, so code run by a dying child sees no half-released
    // entries.
    for (Node* child : std::exchange(children_, {})) {
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    // A node that is not a child here is ignored.
    if (it != children_.end()) detachChild(it - children_.begin(), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Taking the last child avoids shifting the rest, and testing the list anew each time copes
    // with exit code that removes siblings.
    while (!children_.empty())
        detachChild(children_.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    ENGINE_CHECK(child && child->parent_ == this,
                 "reorderChild was given a node that is not a child of this one");
    child->localZOrder_ = localZOrder;
    // A fresh arrival number places the child after its siblings of equal z-order, even when its
    // own z-order has not changed.
    child->orderOfArrival_ = nextArrival_++;
    childrenDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    // With a parent, the change has to go through it so that its list is sorted again.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZOrder_ = z;
}

// ---------------------------------------------------------------- transform

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformChanged();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    transformChanged();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformChanged();
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformChanged();
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformChanged();
}

// Leaves out transformChanged, which would report the body's own movement back to it.
void Node::setTransformFromBody(const Vec2& position, float rotation) {
    position_ = position;
    rotation_ = rotation;
}

void Node::transformChanged() {
    if (body_) body_->onNodeMoved();
}

AffineTransform Node::getNodeToParentTransform() const {
    // Anchor to origin, scale, rotate clockwise, then move to the position.
    float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    // The angle was negated because positive rotation here turns clockwise, while the matrix below
    // turns counter-clockwise for positive angles.
    float cosR = std::cos(radians), sinR = std::sin(radians);
    Vec2 anchor = getAnchorPointInPoints();
    AffineTransform t{cosR * scaleX_, sinR * scaleX_, -sinR * scaleY_, cosR * scaleY_, 0, 0};
    // The translation is still zero, so this is where the anchor lands after scale and rotation;
    // subtracting it puts the anchor on the position. A 100 by 40 node with anchor (0.5, 0.5),
    // scale 2 and position (300, 200) has its anchor at (50, 20), a shift of (100, 40) and a
    // translation of (200, 160).
    Vec2 shift = t.apply(anchor);
    t.tx = position_.x - shift.x;
    t.ty = position_.y - shift.y;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent is applied on the left, after the transforms below it, so the order of the
    // product matters.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getNodeToWorldTransform().inverse().apply(worldPoint);
}

Rect Node::getBoundingBox() const {
    return boundingBoxOf(Rect(Vec2(), contentSize_), getNodeToParentTransform());
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr; // a create that failed has logged why
    ActionManager::instance().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    ActionManager::instance().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    ActionManager::instance().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    ActionManager::instance().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return ActionManager::instance().getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return ActionManager::instance().getNumberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------- timers

void Node::scheduleUpdate() {
    Scheduler::instance().scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
    Scheduler::instance().unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat,
                    float delay, const std::string& key) {
    Scheduler::instance().schedule(this, key, std::move(callback), interval, repeat, delay);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // The first run comes after the delay plus one interval, so an interval of 0 leaves just the
    // delay, and a repeat of 0 adds no further runs.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Scheduler::instance().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Scheduler::instance().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    Scheduler::instance().unscheduleAllForTarget(this);
}

// Sets the flag on this node alone; its children keep their own.
void Node::pause() {
    paused_ = true;
}
void Node::resume() {
    paused_ = false;
}

// ---------------------------------------------------------------- life

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their onEnter calls is entered
    // by addChild. An override that adds children before calling this leaves them to the loop
    // below.
    running_ = true;
    if (body_) body_->onEnter();
    for (Node* child : getChildren())
        child->onEnter();
}

void Node::onExit() {
    running_ = false;
    if (body_) body_->onExit();
    for (Node* child : getChildren())
        child->onExit();
}

// Works down the whole subtree but leaves the tree links alone; detachChild drops the children
// afterwards.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    EventDispatcher::instance().removeEventListenersForNode(this);
    for (Node* child : children_)
        child->cleanup();
}

void Node::setPhysicsBody(NodeBody* body) {
    // Holds the old body through its exit and detach, which pair with the enter and attach it was
    // given. The new body is attached before it enters, so it knows its node by then.
    RefPtr<NodeBody> old = body_;
    if (old) {
        if (running_) old->onExit();
        old->onDetach();
    }
    body_ = body;
    if (body) {
        body->onAttach(this);
        if (running_) body->onEnter();
    }
}

// ---------------------------------------------------------------- drawing

namespace {
// Counts the steps up to the root, which itself has depth 0.
size_t depthOf(const Node* node) {
    size_t depth = 0;
    for (; node->getParent(); node = node->getParent())
        ++depth;
    return depth;
}
} // namespace

bool Node::isDrawnAfter(const Node* a, const Node* b) {
    // Climb to the children of the deepest common ancestor; `below` remembers which of the
    // two sat under the other, if one did.
    size_t da = depthOf(a), db = depthOf(b);
    const Node *belowA = nullptr, *belowB = nullptr;
    // Brings both nodes to the same depth. With a at depth 4 and b at 2, a climbs twice, and
    // belowA ends as the node on its path just below b's level.
    for (; da > db; --da)
        belowA = std::exchange(a, a->parent_);
    for (; db > da; --db)
        belowB = std::exchange(b, b->parent_);
    if (a == b) {
        // One is an ancestor of the other: a parent is drawn after its children below z 0 only.
        if (belowA) return belowA->localZOrder_ >= 0;
        if (belowB) return belowB->localZOrder_ < 0;
        return false;
    }
    // Both climb in step until they are siblings. In separate trees they reach the two roots,
    // whose parents are both null, and the loop ends there.
    while (a->parent_ != b->parent_) {
        a = a->parent_;
        b = b->parent_;
    }
    if (!a->parent_) return false; // different trees
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ > b->localZOrder_;
    return a->orderOfArrival_ > b->orderOfArrival_;
}

Color4B Node::displayedColor(Color3B own, uint8_t ownOpacity, Color3B parentColor,
                             uint8_t parentOpacity) {
    // The product is taken as int, since 255 * 255 does not fit a byte. 255 leaves the other value
    // unchanged, and 128 with 128 gives 16384 / 255 = 64, rounded down.
    auto mix = [](int a, int b) { return static_cast<uint8_t>(a * b / 255); };
    return {mix(own.r, parentColor.r), mix(own.g, parentColor.g), mix(own.b, parentColor.b),
            mix(ownOpacity, parentOpacity)};
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 Color3B parentColor) {
    // An invisible node hides its whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    AffineTransform transform = parentTransform * getNodeToParentTransform();
    Color4B color = displayedColor(color_, opacity_, parentColor, parentOpacity);
    // Without cascading, white and 255 also cut off what came from further up, so the children
    // start afresh rather than taking a grandparent's tint.
    Color3B passColor = cascadeColor_ ? Color3B{color.r, color.g, color.b} : Color3B::WHITE;
    uint8_t passOpacity = cascadeOpacity_ ? color.a : 255;
    const auto& children = getChildren();
    size_t i = 0;
    // The list is sorted, so the negative z-orders come first; i then carries on from there for
    // the children drawn over this node.
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i)
        children[i]->visit(renderer, transform, passOpacity, passColor);
    draw(renderer, transform, color);
    for (; i < children.size(); ++i)
        children[i]->visit(renderer, transform, passOpacity, passColor);
}

} // namespace engine
