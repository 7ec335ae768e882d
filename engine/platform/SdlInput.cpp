#include "engine/platform/SdlInput.h"

#include "engine/core/Director.h"

namespace engine {

namespace {
InputEvent touchAt(InputEvent::Kind kind, int id, Vec2 viewPixels) {
    InputEvent event;
    event.kind = kind;
    event.id = id;
    event.location = Director::instance().convertToGL(viewPixels);
    return event;
}
} // namespace

KeyCode keyCodeFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::BACK;
    case SDLK_SPACE:
        return KeyCode::SPACE;
    case SDLK_LEFT:
        return KeyCode::LEFT_ARROW;
    case SDLK_RIGHT:
        return KeyCode::RIGHT_ARROW;
    case SDLK_UP:
        return KeyCode::UP_ARROW;
    case SDLK_DOWN:
        return KeyCode::DOWN_ARROW;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::ENTER;
    default:
        return KeyCode::NONE;
    }
}

std::optional<InputEvent> SdlInput::translate(const SDL_Event& event, Vec2 pixels, Vec2 points) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        if (points.x <= 0 || points.y <= 0) return std::nullopt;
        return mouse(event, Vec2(pixels.x / points.x, pixels.y / points.y));
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return finger(event, pixels);
    case SDL_KEYUP: {
        KeyCode key = keyCodeFor(event.key.keysym.sym);
        if (key == KeyCode::NONE) return std::nullopt;
        InputEvent released;
        released.kind = InputEvent::Kind::KeyRelease;
        released.id = int(key);
        return released;
    }
    default:
        return std::nullopt;
    }
}

std::optional<InputEvent> SdlInput::mouse(const SDL_Event& event, Vec2 pixelsPerPoint) {
    // Touch screens also send mouse events made from the first finger; the fingers count.
    if (event.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
    auto at = [&](int x, int y) { return Vec2(x * pixelsPerPoint.x, y * pixelsPerPoint.y); };
    if (event.type == SDL_MOUSEMOTION) {
        if (!mouseHeld_) return std::nullopt;
        return touchAt(InputEvent::Kind::TouchMove, 0, at(event.motion.x, event.motion.y));
    }
    if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
    bool down = event.type == SDL_MOUSEBUTTONDOWN;
    if (down == mouseHeld_) return std::nullopt;
    mouseHeld_ = down;
    auto kind = down ? InputEvent::Kind::TouchBegin : InputEvent::Kind::TouchEnd;
    return touchAt(kind, 0, at(event.button.x, event.button.y));
}

std::optional<InputEvent> SdlInput::finger(const SDL_Event& event, Vec2 pixels) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    Vec2 at(f.x * pixels.x, f.y * pixels.y); // finger positions are fractions of the window
    if (event.type == SDL_FINGERDOWN) {
        if (fingers_.count(f.fingerId)) return std::nullopt;
        int id = freeFingerId();
        fingers_[f.fingerId] = id;
        return touchAt(InputEvent::Kind::TouchBegin, id, at);
    }
    auto it = fingers_.find(f.fingerId);
    if (it == fingers_.end()) return std::nullopt;
    int id = it->second;
    if (event.type == SDL_FINGERMOTION) return touchAt(InputEvent::Kind::TouchMove, id, at);
    fingers_.erase(it);
    return touchAt(InputEvent::Kind::TouchEnd, id, at);
}

// The lowest id from 1 that no held finger has (0 is the mouse's).
int SdlInput::freeFingerId() const {
    for (int id = 1;; ++id) {
        bool used = false;
        for (auto& [held, heldId] : fingers_)
            used = used || heldId == id;
        if (!used) return id;
    }
}

} // namespace engine
