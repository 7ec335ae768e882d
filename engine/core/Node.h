#pragma once
// The scene-graph node: a transform, a colour, children in z-order, running actions, timers
// and an optional body.
#include "engine/core/NodeBody.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;
class Scene;
class PhysicsBody;

class Node : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;
    static Node* create() { return createAutoreleased<Node>(); }
    Node() = default;
    ~Node() override;
    virtual bool init() { return true; }

    // --- tree ---
    virtual void addChild(Node* child, int localZOrder = 0, int tag = INVALID_TAG);
    void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in drawing order: by z-order, equal z-orders in the order they were added.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    Scene* getScene() const;
    // Removal with cleanup is for good: the node also lets go of its children at once, so they
    // can join another parent even while something still holds the removed node. Remove
    // without cleanup to move a node with its subtree.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // --- transform (rotation in degrees, positive turns clockwise) ---
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    // The content rectangle in the parent's space (the box around its transformed corners).
    Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;

    // --- look ---
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    // Whether children are drawn with this node's colour and opacity multiplied into theirs
    // (off by default: a colour layer's colour is its fill, not a tint of what it holds).
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }

    // --- actions ---
    // A null action (what a failed create returns) runs nothing.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers ---
    // update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // A callback at an interval (at most once per frame); repeat counts the extra runs, or
    // REPEAT_FOREVER; the first run comes after `delay` plus one interval.
    static constexpr unsigned REPEAT_FOREVER = ~0u;
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Member callbacks, keyed by the member: schedule(&PlayScene::updateContact, 0.05f).
    template <class T> void schedule(void (T::*method)(float), float interval) {
        schedule(memberCallback(method), interval, memberKey(method));
    }
    template <class T> void scheduleOnce(void (T::*method)(float), float delay) {
        scheduleOnce(memberCallback(method), delay, memberKey(method));
    }
    template <class T> void unschedule(void (T::*method)(float)) { unschedule(memberKey(method)); }
    template <class T> bool isScheduled(void (T::*method)(float)) const {
        return isScheduled(memberKey(method));
    }
    void unscheduleAllCallbacks();

    // Pauses or resumes this node's actions and timers together.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- life in a running scene ---
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and timers, here and below.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- body ---
    void setPhysicsBody(NodeBody* body);
    NodeBody* getNodeBody() const { return body_.get(); }
    template <class Body = PhysicsBody> Body* getPhysicsBody() const {
        return static_cast<Body*>(body_.get());
    }
    // For the body to move its node without being told about it.
    void setTransformFromBody(const Vec2& position, float rotation);

    // --- drawing ---
    // Draws this node and its children (children below z 0 first). The parent colour and
    // opacity are what the parent cascades (white and opaque when it does not).
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor);
    // Whether `a` is drawn after (on top of) `b`; both must be in one tree.
    static bool isDrawnAfter(const Node* a, const Node* b);
    static Color4B displayedColor(Color3B own, uint8_t ownOpacity, Color3B parentColor,
                                  uint8_t parentOpacity);

  protected:
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*transform*/,
                      Color4B /*color*/) {}
    void transformChanged();

  private:
    template <class T> std::function<void(float)> memberCallback(void (T::*method)(float)) {
        T* self = static_cast<T*>(this);
        return [self, method](float dt) { (self->*method)(dt); };
    }
    template <class M> static std::string memberKey(M method) {
        std::string key(sizeof method, '\0');
        std::memcpy(key.data(), &method, sizeof method);
        return "member:" + key;
    }
    void sortChildren() const;
    void detachChild(size_t index, bool cleanup);
    void dropChildren();

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    unsigned nextArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;

    Vec2 position_;
    Vec2 anchorPoint_;
    float rotation_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    Size contentSize_;
    bool visible_ = true;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeColor_ = false, cascadeOpacity_ = false;

    bool running_ = false;
    bool paused_ = false;
    RefPtr<NodeBody> body_;
};

} // namespace engine
