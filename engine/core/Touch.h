#pragma once
// A touch: an id and a location. Locations are in view coordinates (pixels, origin top-left,
// y down); getLocation() gives scene coordinates.
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Touch : public Ref {
  public:
    static Touch* create(int id, const Vec2& viewLocation);
    bool init(int id, const Vec2& viewLocation);
    int getId() const { return id_; }
    Vec2 getLocationInView() const { return viewLocation_; }
    Vec2 getPreviousLocationInView() const { return previousViewLocation_; }
    Vec2 getStartLocationInView() const { return startViewLocation_; }
    // In scene coordinates (origin bottom-left, y up).
    Vec2 getLocation() const;
    void moveTo(const Vec2& viewLocation);

  private:
    int id_ = 0;
    Vec2 viewLocation_, previousViewLocation_, startViewLocation_;
};

// Key codes of key events, one per physical key. Back is what the device's back button sends
// (and Escape). Letters run from KEY_A to KEY_Z and digits from KEY_0 to KEY_9 without gaps.
// Every other key (function keys, the keypad, ...) is OTHER_KEYS plus its USB HID usage id.
enum class KeyCode : int {
    NONE = 0,
    BACK = 6,
    ESCAPE = 6,
    BACKSPACE = 7,
    TAB = 8,
    LEFT_SHIFT = 12,
    RIGHT_SHIFT = 13,
    LEFT_CTRL = 14,
    RIGHT_CTRL = 15,
    LEFT_ALT = 16,
    RIGHT_ALT = 17,
    LEFT_ARROW = 26,
    RIGHT_ARROW = 27,
    UP_ARROW = 28,
    DOWN_ARROW = 29,
    ENTER = 35,
    SPACE = 59,
    KEY_0 = 76,
    KEY_9 = 85,
    KEY_A = 124,
    KEY_D = 127,
    KEY_P = 139,
    KEY_R = 141,
    KEY_S = 142,
    KEY_W = 146,
    KEY_Z = 149,
    OTHER_KEYS = 1000,
};

} // namespace engine
