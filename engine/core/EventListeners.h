#pragma once
// The kinds of listener the input dispatch knows.
#include "engine/core/Controller.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Touch.h"

#include <functional>
#include <vector>

namespace engine {

// Gets every touch that no one-by-one listener has claimed, in groups per event.
class EventListenerTouchAllAtOnce : public EventListener {
  public:
    static EventListenerTouchAllAtOnce* create() {
        return createAutoreleased<EventListenerTouchAllAtOnce>();
    }
    bool init() { return true; }
    std::function<void(const std::vector<Touch*>&)> onTouchesBegan, onTouchesMoved, onTouchesEnded,
        onTouchesCancelled;
};

// Sees each touch as it begins and may claim it by returning true; a claimed touch's later
// events go to this listener alone, and with swallowTouches no other listener gets it at all.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create() {
        return createAutoreleased<EventListenerTouchOneByOne>();
    }
    bool init() { return true; }
    bool swallowTouches = true;
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved, onTouchEnded, onTouchCancelled;
};

// Hears the mouse move while no button is held, in scene coordinates.
class EventListenerMouse : public EventListener {
  public:
    static EventListenerMouse* create() { return createAutoreleased<EventListenerMouse>(); }
    bool init() { return true; }
    std::function<void(const Vec2&)> onMouseMoved;
};

class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create() { return createAutoreleased<EventListenerKeyboard>(); }
    bool init() { return true; }
    std::function<void(KeyCode)> onKeyPressed, onKeyReleased;
};

// Any game controller's buttons and axes (axis values from -1 to 1).
class EventListenerController : public EventListener {
  public:
    static EventListenerController* create() {
        return createAutoreleased<EventListenerController>();
    }
    bool init() { return true; }
    std::function<void(ControllerButton)> onButtonPressed, onButtonReleased;
    std::function<void(ControllerAxis, float)> onAxisMoved;
};

// Hears the player change from touches to keys and controllers or back (the dispatcher's
// deviceInUse), before the press that changed it is dispatched.
class EventListenerInputDevice : public EventListener {
  public:
    static EventListenerInputDevice* create() {
        return createAutoreleased<EventListenerInputDevice>();
    }
    bool init() { return true; }
    std::function<void(InputDevice)> onDeviceChanged;
};

// Hears the window losing the focus, after every held key, button, axis and touch has been
// let go.
class EventListenerFocus : public EventListener {
  public:
    static EventListenerFocus* create() { return createAutoreleased<EventListenerFocus>(); }
    bool init() { return true; }
    std::function<void()> onFocusLost;
};

} // namespace engine
