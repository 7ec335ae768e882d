#pragma once
// Listeners registered for a node: they hear events only while their node is in the running
// scene and is not paused, and they go when their node is cleaned up.
#include "engine/core/Ref.h"
#include "engine/core/Touch.h"

#include <map>
#include <vector>

namespace engine {

class Node;
class EventListenerTouchOneByOne;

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
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    // Input is dropped while off (during a scene transition).
    void setInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    void reset();

  private:
    enum class Phase { Moved, Ended, Cancelled };
    static bool comesBefore(const EventListener* a, const EventListener* b);
    void dispatchToAllAtOnce(Phase phase, Touch* touch);
    void dispatchLaterPhase(Phase phase, int id, const Vec2& viewLocation);

    struct TrackedTouch {
        RefPtr<Touch> touch;
        RefPtr<EventListenerTouchOneByOne> claimedBy;
        bool swallowed = false;
    };
    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, TrackedTouch> touches_;
    bool inputEnabled_ = true;
};

} // namespace engine
