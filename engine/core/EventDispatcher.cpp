/*
 * Passes touches, mouse moves, keys and controller input to the listeners attached to nodes. A
 * touch is offered first to the one-by-one listeners, where one may claim it and swallow it, and
 * then, unless swallowed, to the all-at-once listeners; touches_ remembers the outcome until the
 * touch ends. Held keys, buttons and off-centre axes are recorded as well, so that focusLost can
 * release them. A listener counts as attached while its owner_ is set, and removal clears that
 * before the list lets go of it.
 */
#include "engine/core/EventDispatcher.h"

#include "engine/core/Check.h"
#include "engine/core/Director.h"
#include "engine/core/EventListeners.h"
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

// A listener is passed over while its node is paused or not running, without having to be removed.
bool EventListener::isLive() const {
    return enabled_ && owner_ && owner_->isRunning() && !owner_->isPaused();
}

EventDispatcher& EventDispatcher::instance() {
    static EventDispatcher dispatcher;
    return dispatcher;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* owner) {
    ENGINE_CHECK(listener && owner, "a listener was added without a listener or a node");
    ENGINE_CHECK(!listener->owner_, "a listener was added twice; make one per node");
    listener->owner_ = owner;
    listeners_.emplace_back(listener);
}

// Clearing owner_ also matters to holders outside the list: a touch claimed by this listener still
// refers to it, and dispatchLaterPhase tests the owner before calling it.
void EventDispatcher::removeEventListener(EventListener* listener) {
    for (auto& l : listeners_)
        if (l.get() == listener) l->owner_ = nullptr;
    std::erase_if(listeners_, [](const RefPtr<EventListener>& l) { return !l->owner_; });
}

void EventDispatcher::removeEventListenersForNode(Node* owner) {
    for (auto& l : listeners_)
        if (l->owner_ == owner) l->owner_ = nullptr;
    std::erase_if(listeners_, [](const RefPtr<EventListener>& l) { return !l->owner_; });
}

// The listener whose node is drawn later ranks first, so what lies on top gets the first chance at
// a touch.
bool EventDispatcher::comesBefore(const EventListener* a, const EventListener* b) {
    return Node::isDrawnAfter(a->getOwner(), b->getOwner());
}

// ---------------------------------------------------------------- input

void EventDispatcher::touchBegan(int id, const Vec2& viewLocation) {
    // An id already being tracked is ignored, so a second begin cannot replace the claim of the
    // first.
    if (!inputEnabled_ || touches_.count(id)) return;
    useDevice(InputDevice::Pointer);
    TrackedTouch tracked{Touch::create(id, viewLocation), nullptr, false};
    for (auto& listener : listenersOf<EventListenerTouchOneByOne>()) {
        if (!listener->isLive() || !listener->onTouchBegan) continue;
        if (listener->onTouchBegan(tracked.touch.get())) {
            tracked.claimedBy = listener;
            // Copied at the time of the claim, so changing the listener's swallowTouches later
            // does not affect this touch.
            tracked.swallowed = listener->swallowTouches;
            break;
        }
    }
    // Both values are taken out before tracked is moved into the map; the reference also keeps the
    // touch alive while the group handlers run.
    RefPtr<Touch> touch = tracked.touch;
    bool swallowed = tracked.swallowed;
    touches_[id] = std::move(tracked);
    if (swallowed) return;
    std::vector<Touch*> group{touch.get()};
    for (auto& listener : listenersOf<EventListenerTouchAllAtOnce>())
        if (listener->isLive() && listener->onTouchesBegan) listener->onTouchesBegan(group);
}

void EventDispatcher::touchMoved(int id, const Vec2& viewLocation) {
    dispatchLaterPhase(Phase::Moved, id, viewLocation);
}

void EventDispatcher::touchEnded(int id, const Vec2& viewLocation) {
    dispatchLaterPhase(Phase::Ended, id, viewLocation);
}

void EventDispatcher::touchesCancelled() {
    // The ids are copied first because each cancelled dispatch erases its entry from touches_.
    std::vector<int> ids;
    for (auto& [id, tracked] : touches_)
        ids.push_back(id);
    for (int id : ids)
        dispatchLaterPhase(Phase::Cancelled, id, touches_[id].touch->getLocationInView());
}

// Ignores inputEnabled_, so a touch that began before input was disabled still gets its moves and
// its end. An unknown id, such as that of a touch begun while input was off, is dropped.
void EventDispatcher::dispatchLaterPhase(Phase phase, int id, const Vec2& viewLocation) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // Works on a copy, and for an end or cancel erases the entry before any handler runs, so
    // handlers find the touch already gone and may begin a new one with the same id.
    TrackedTouch tracked = it->second;
    if (phase != Phase::Moved) touches_.erase(it);
    tracked.touch->moveTo(viewLocation);
    // The claimant needs only an owner, not to be live: a button paused in mid-touch still hears
    // the end and can undo its pressed state.
    if (auto& claimant = tracked.claimedBy; claimant && claimant->getOwner()) {
        auto& handler = phase == Phase::Moved   ? claimant->onTouchMoved
                        : phase == Phase::Ended ? claimant->onTouchEnded
                                                : claimant->onTouchCancelled;
        if (handler) handler(tracked.touch.get());
    }
    if (!tracked.swallowed) dispatchToAllAtOnce(phase, tracked.touch.get());
}

void EventDispatcher::dispatchToAllAtOnce(Phase phase, Touch* touch) {
    std::vector<Touch*> group{touch};
    for (auto& listener : listenersOf<EventListenerTouchAllAtOnce>()) {
        if (!listener->isLive()) continue;
        auto& handler = phase == Phase::Moved   ? listener->onTouchesMoved
                        : phase == Phase::Ended ? listener->onTouchesEnded
                                                : listener->onTouchesCancelled;
        if (handler) handler(group);
    }
}

// Does not call useDevice, so moving the mouse without pressing leaves the device in use as it is.
void EventDispatcher::pointerMoved(const Vec2& viewLocation) {
    if (!inputEnabled_) return;
    Vec2 location = Director::instance().convertToGL(viewLocation);
    forEachLive<EventListenerMouse>([location](EventListenerMouse& listener) {
        if (listener.onMouseMoved) listener.onMouseMoved(location);
    });
}

void EventDispatcher::keyPressed(KeyCode key) {
    if (!inputEnabled_) return;
    // Comes before the key listeners, so they run with the device already switched.
    useDevice(InputDevice::Buttons);
    heldKeys_.insert(key);
    for (auto& listener : listenersOf<EventListenerKeyboard>())
        if (listener->isLive() && listener->onKeyPressed) listener->onKeyPressed(key);
}

void EventDispatcher::keyReleased(KeyCode key) {
    // Forgotten even while input is disabled, or focusLost would later report a release for a key
    // no longer held.
    heldKeys_.erase(key);
    if (!inputEnabled_) return;
    notifyKeyReleased(key);
}

// ---------------------------------------------------------------- controllers and focus

template <class T, class Call> void EventDispatcher::forEachLive(const Call& call) const {
    for (auto& listener : listenersOf<T>())
        if (listener->isLive()) call(*listener);
}

void EventDispatcher::notifyKeyReleased(KeyCode key) const {
    forEachLive<EventListenerKeyboard>([key](EventListenerKeyboard& listener) {
        if (listener.onKeyReleased) listener.onKeyReleased(key);
    });
}

void EventDispatcher::notifyButtonReleased(ControllerButton button) const {
    forEachLive<EventListenerController>([button](EventListenerController& listener) {
        if (listener.onButtonReleased) listener.onButtonReleased(button);
    });
}

void EventDispatcher::notifyAxisMoved(ControllerAxis axis, float value) const {
    forEachLive<EventListenerController>([axis, value](EventListenerController& listener) {
        if (listener.onAxisMoved) listener.onAxisMoved(axis, value);
    });
}

void EventDispatcher::controllerButtonPressed(ControllerButton button) {
    if (!inputEnabled_) return;
    useDevice(InputDevice::Buttons);
    heldButtons_.insert(button);
    forEachLive<EventListenerController>([button](EventListenerController& listener) {
        if (listener.onButtonPressed) listener.onButtonPressed(button);
    });
}

void EventDispatcher::controllerButtonReleased(ControllerButton button) {
    heldButtons_.erase(button);
    if (inputEnabled_) notifyButtonReleased(button);
}

void EventDispatcher::controllerAxisMoved(ControllerAxis axis, float value) {
    // A return to centre is recorded even with input disabled, while a push is recorded only with
    // it enabled.
    if (value == 0.0f) offCentreAxes_.erase(axis);
    if (!inputEnabled_) return;
    if (value != 0.0f) offCentreAxes_[axis] = value;
    // Smaller movements still reach the listeners but do not switch the device, so a slightly
    // drifting stick does not take over from the pointer.
    if (std::abs(value) >= stickPush) useDevice(InputDevice::Buttons);
    notifyAxisMoved(axis, value);
}

// Listeners hear of changes only: two key presses in a row notify them at most once. The new
// device is stored first, so a handler that causes the same switch again returns at once.
void EventDispatcher::useDevice(InputDevice device) {
    if (device == deviceInUse_) return;
    deviceInUse_ = device;
    forEachLive<EventListenerInputDevice>([device](EventListenerInputDevice& listener) {
        if (listener.onDeviceChanged) listener.onDeviceChanged(device);
    });
}

// Sends what the devices no longer will: with a key down and an axis at 0.8, listeners get the
// key's release and then the axis at 0. It does so even while input is disabled. Focus listeners
// come last, when held input has been let go.
void EventDispatcher::focusLost() {
    // exchange empties the member before the loop, so handlers can change the held set without
    // disturbing the iteration.
    for (KeyCode key : std::exchange(heldKeys_, {}))
        notifyKeyReleased(key);
    for (ControllerButton button : std::exchange(heldButtons_, {}))
        notifyButtonReleased(button);
    for (const auto& offCentre : std::exchange(offCentreAxes_, {}))
        notifyAxisMoved(offCentre.first, 0.0f);
    touchesCancelled();
    forEachLive<EventListenerFocus>([](EventListenerFocus& listener) {
        if (listener.onFocusLost) listener.onFocusLost();
    });
}

// Drops everything silently: no release or cancel is sent. Owners are cleared so that a listener
// held elsewhere is no longer live and can be added again.
void EventDispatcher::reset() {
    touches_.clear();
    heldKeys_.clear();
    heldButtons_.clear();
    offCentreAxes_.clear();
    for (auto& l : listeners_)
        l->owner_ = nullptr;
    listeners_.clear();
    inputEnabled_ = true;
    deviceInUse_ = InputDevice::None;
}

} // namespace engine
