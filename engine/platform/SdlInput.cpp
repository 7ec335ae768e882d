/*
 * Turns SDL's mouse, finger and key events into the engine's input events, at most one for each.
 * translate() picks the handler by event type and gives it the window's size, since SDL reports
 * mouse and finger positions in different units. The left mouse button acts as touch 0 and fingers
 * as touches from 1 up. mouseHeld_ and fingers_ carry state between events, so that a touch begins
 * once, moves only while held and ends once.
 */
#include "engine/platform/SdlInput.h"

#include "engine/core/Director.h"

namespace engine {

namespace {
InputEvent touchAt(InputEvent::Kind kind, int id, Vec2 viewPixels) {
    InputEvent event;
    event.kind = kind;
    event.id = id;
    // Positions arrive in pixels of the view and are stored in the director's coordinates.
    event.location = Director::instance().convertToGL(viewPixels);
    return event;
}
} // namespace

KeyCode keyCodeFor(SDL_Scancode place) {
    // Scancodes name places on the keyboard, not letters, so a key keeps its code under any
    // layout.
    switch (place) {
    case SDL_SCANCODE_ESCAPE:
    // Escape and the system's back key both count as BACK.
    case SDL_SCANCODE_AC_BACK:
        return KeyCode::BACK;
    case SDL_SCANCODE_SPACE:
        return KeyCode::SPACE;
    case SDL_SCANCODE_LEFT:
        return KeyCode::LEFT_ARROW;
    case SDL_SCANCODE_RIGHT:
        return KeyCode::RIGHT_ARROW;
    case SDL_SCANCODE_UP:
        return KeyCode::UP_ARROW;
    case SDL_SCANCODE_DOWN:
        return KeyCode::DOWN_ARROW;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return KeyCode::ENTER;
    case SDL_SCANCODE_BACKSPACE:
        return KeyCode::BACKSPACE;
    case SDL_SCANCODE_TAB:
        return KeyCode::TAB;
    case SDL_SCANCODE_LSHIFT:
        return KeyCode::LEFT_SHIFT;
    case SDL_SCANCODE_RSHIFT:
        return KeyCode::RIGHT_SHIFT;
    case SDL_SCANCODE_LCTRL:
        return KeyCode::LEFT_CTRL;
    case SDL_SCANCODE_RCTRL:
        return KeyCode::RIGHT_CTRL;
    case SDL_SCANCODE_LALT:
        return KeyCode::LEFT_ALT;
    case SDL_SCANCODE_RALT:
        return KeyCode::RIGHT_ALT;
    // SDL puts 0 after 9, so it cannot be part of the 1 to 9 range below.
    case SDL_SCANCODE_0:
        return KeyCode::KEY_0;
    default:
        break;
    }
    // Relies on the engine's letters being consecutive, as SDL's are: C is two past A in both.
    if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z)
        return KeyCode(int(KeyCode::KEY_A) + (place - SDL_SCANCODE_A));
    // The 3 key is two past SDL_SCANCODE_1, so it becomes KEY_0 + 1 + 2.
    if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9)
        return KeyCode(int(KeyCode::KEY_0) + 1 + (place - SDL_SCANCODE_1));
    if (place == SDL_SCANCODE_UNKNOWN) return KeyCode::NONE;
    // Other keys still get an id of their own, offset by their scancode.
    return KeyCode(int(KeyCode::OTHER_KEYS) + place); // SDL's scancodes are the HID usage ids
}

std::optional<InputEvent> SdlInput::translate(const SDL_Event& event, Vec2 pixels, Vec2 points) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        // A window without size would make the division below divide by zero.
        if (points.x <= 0 || points.y <= 0) return std::nullopt;
        // Mouse positions are in window points, which can be larger than pixels: 2560 pixels over
        // 1280 points gives 2, and a mouse x of 100 becomes 200.
        return mouse(event, Vec2(pixels.x / points.x, pixels.y / points.y));
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return finger(event, pixels);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return key(event.key);
    default:
        return std::nullopt;
    }
}

// Held keys repeat their key-down events; only the first counts.
std::optional<InputEvent> SdlInput::key(const SDL_KeyboardEvent& key) {
    KeyCode code = keyCodeFor(key.keysym.scancode);
    // Keys without a known place are dropped, since they could not be told apart.
    if (code == KeyCode::NONE || key.repeat) return std::nullopt;
    InputEvent event;
    event.kind = key.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    event.id = int(code);
    return event;
}

std::optional<InputEvent> SdlInput::mouse(const SDL_Event& event, Vec2 pixelsPerPoint) {
    // Touch screens also send mouse events made from the first finger; the fingers count.
    if (event.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
    auto at = [&](int x, int y) { return Vec2(x * pixelsPerPoint.x, y * pixelsPerPoint.y); };
    if (event.type == SDL_MOUSEMOTION) {
        // The same motion is a drag while the button is held and a mere pointer move otherwise.
        auto kind = mouseHeld_ ? InputEvent::Kind::TouchMove : InputEvent::Kind::PointerMove;
        return touchAt(kind, 0, at(event.motion.x, event.motion.y));
    }
    if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
    bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // A press while held, or a release without a press, is dropped, so begins and ends of touch 0
    // alternate.
    if (down == mouseHeld_) return std::nullopt;
    mouseHeld_ = down;
    auto kind = down ? InputEvent::Kind::TouchBegin : InputEvent::Kind::TouchEnd;
    return touchAt(kind, 0, at(event.button.x, event.button.y));
}

std::optional<InputEvent> SdlInput::finger(const SDL_Event& event, Vec2 pixels) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    Vec2 at(f.x * pixels.x, f.y * pixels.y); // finger positions are fractions of the window
    if (event.type == SDL_FINGERDOWN) {
        // A finger already down does not begin again.
        if (fingers_.count(f.fingerId)) return std::nullopt;
        // SDL's finger ids can be any number; the engine gets small ones, kept in fingers_ until
        // the finger lifts.
        int id = freeFingerId();
        fingers_[f.fingerId] = id;
        return touchAt(InputEvent::Kind::TouchBegin, id, at);
    }
    auto it = fingers_.find(f.fingerId);
    // A move or lift of a finger whose start was not seen has no touch to belong to.
    if (it == fingers_.end()) return std::nullopt;
    int id = it->second;
    if (event.type == SDL_FINGERMOTION) return touchAt(InputEvent::Kind::TouchMove, id, at);
    // Frees the id for the next finger. It was copied out above, because erasing ends the use of
    // `it`.
    fingers_.erase(it);
    return touchAt(InputEvent::Kind::TouchEnd, id, at);
}

// The lowest id from 1 that no held finger has (0 is the mouse's).
int SdlInput::freeFingerId() const {
    // With ids 1 and 3 held, the next finger gets 2. The search ends because held fingers are
    // finite in number.
    for (int id = 1;; ++id) {
        bool used = false;
        for (auto& [held, heldId] : fingers_)
            used = used || heldId == id;
        if (!used) return id;
    }
}

} // namespace engine
