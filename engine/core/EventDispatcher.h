#pragma once
// Listeners registered for a node: they hear events only while their node is in the running
// scene and is not paused, and they go when their node is cleaned up.
#include "engine/core/Controller.h"
#include "engine/core/Ref.h"
#include "engine/core/Touch.h"

#include <map>
#include <set>
#include <vector>

namespace engine {

class Node;
class EventListenerTouchOneByOne;

// What the player last played with: touches and the mouse's button (Pointer), or keys and
// controllers (Buttons). None until the first press of a run.
enum class InputDevice { None, Pointer, Buttons };

class EventListener : public Ref {
  public:
    Node* getOwner() const { return owner_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Whether events may reach it now: enabled, its node in the running scene and not paused.
    bool isLive() const;

  private:
    friend class EventDispatcher;
    Node* owner_ = nullptr;
    bool enabled_ = true;
};

class EventDispatcher {
  public:
    static EventDispatcher& instance();
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* owner);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(Node* owner);

    // The live listeners of type T, in scene-graph priority: the node drawn on top first.
    // The list holds references, so listeners removed while it is walked stay valid; check
    // isLive() before calling one.
    template <class T> std::vector<RefPtr<T>> listenersOf() const {
        std::vector<RefPtr<T>> result;
        listenersOf(result);
        return result;
    }
    // The same into `result`, reusing its room (a caller that asks every step allocates once).
    template <class T> void listenersOf(std::vector<RefPtr<T>>& result) const {
        result.clear();
        for (auto& listener : listeners_) {
            auto* typed = dynamic_cast<T*>(listener.get());
            if (!typed || !typed->isLive()) continue;
            // Insertion keeps listeners of equal priority in the order they were added.
            result.emplace_back(typed);
            for (size_t i = result.size() - 1; i > 0 && comesBefore(typed, result[i - 1].get());
                 --i)
                std::swap(result[i], result[i - 1]);
        }
    }

    // --- input, in view coordinates (pixels, origin top-left) ---
    // One-by-one listeners (menus) see a beginning touch first, topmost first; a touch one of
    // them claims and swallows reaches no multi-touch listener.
    void touchBegan(int id, const Vec2& viewLocation);
    void touchMoved(int id, const Vec2& viewLocation);
    void touchEnded(int id, const Vec2& viewLocation);
    void touchesCancelled();
    // The mouse moved with no button held (hovering); it changes no device in use.
    void pointerMoved(const Vec2& viewLocation);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    // Any game controller's buttons and axes; axis values from -1 to 1.
    void controllerButtonPressed(ControllerButton button);
    void controllerButtonReleased(ControllerButton button);
    void controllerAxisMoved(ControllerAxis axis, float value);
    // Lets go of every key and button held, centres every axis off centre and cancels every
    // touch, then tells the focus listeners. Not dropped while input is off: a release is
    // never lost.
    void focusLost();
    // The device of the latest press; input-device listeners hear each change.
    InputDevice deviceInUse() const { return deviceInUse_; }
    // A stick pushed this far counts as a press.
    static constexpr float stickPush = 0.5f, stickRest = 0.3f;
    // Input is dropped while off (during a scene transition).
    void setInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    void reset();

  private:
    enum class Phase { Moved, Ended, Cancelled };
    static bool comesBefore(const EventListener* a, const EventListener* b);
    void dispatchToAllAtOnce(Phase phase, Touch* touch);
    void dispatchLaterPhase(Phase phase, int id, const Vec2& viewLocation);
    // Calls `call` with each live listener of type T, topmost first.
    template <class T, class Call> void forEachLive(const Call& call) const;
    void notifyKeyReleased(KeyCode key) const;
    void notifyButtonReleased(ControllerButton button) const;
    void notifyAxisMoved(ControllerAxis axis, float value) const;
    void useDevice(InputDevice device);

    struct TrackedTouch {
        RefPtr<Touch> touch;
        RefPtr<EventListenerTouchOneByOne> claimedBy;
        bool swallowed = false;
    };
    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, TrackedTouch> touches_;
    // What focusLost lets go of.
    std::set<KeyCode> heldKeys_;
    std::set<ControllerButton> heldButtons_;
    std::map<ControllerAxis, float> offCentreAxes_;
    bool inputEnabled_ = true;
    InputDevice deviceInUse_ = InputDevice::None;
};

} // namespace engine
