/*
 * Opens the game's window, hands SDL's events on as engine input, and shows the scene when there
 * is something new to show. open() makes the window first and then a renderer for it. pollEvents()
 * passes each event through handleWindowEvent(), which keeps the window's own state, and then to
 * the controllers and the input translation. draw() records the scene and compares it with the
 * recording of the last frame shown. The two paths meet in redraw_: window events set it to force
 * a frame, and a presented frame clears it.
 */
#include "engine/platform/SdlWindow.h"

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Texture.h"
#include "engine/platform/PixelQuad.h"
#include "engine/platform/RendererChoice.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SurfaceRenderer.h"
#include "engine/platform/WindowPlace.h"

#include <SDL.h>

#include <string>
#include <tuple>
#include <utility>

namespace engine {

namespace {
// The application's drawing-surface attributes, for renderers that draw with OpenGL.
void applyContextAttributes() {
    GLContextAttrs attrs = Application::getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
}

// Alt counts only together with Enter or keypad Enter; F11 matches whatever modifiers are held.
bool isFullscreenKey(const SDL_KeyboardEvent& key) {
    SDL_Keycode sym = key.keysym.sym;
    bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    return sym == SDLK_F11 || (enter && (key.keysym.mod & KMOD_ALT));
}
} // namespace

SdlWindow* SdlWindow::create(const std::string& title, const WindowPlacement& placement,
                             std::string& error) {
    // The window joins the autorelease pool only once open() has succeeded, so until then a plain
    // delete is right. The destructor copes with a half-opened window, where window_ or renderer_
    // is still null.
    auto* window = new SdlWindow();
    window->init(title, Size(float(placement.width), float(placement.height)));
    if (!window->open(title, placement, error)) {
        delete window;
        return nullptr;
    }
    window->autorelease();
    return window;
}

SdlWindow::~SdlWindow() {
    // The renderer was made for this window, so it has to go while the window still exists.
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::open(const std::string& title, const WindowPlacement& placement,
                     std::string& error) {
    WindowRenderer choice = chooseWindowRenderer();
    // SDL reads the GL attributes when it creates a window, so they must be set before
    // SDL_CreateWindow.
    applyContextAttributes();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (placement.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int width = placement.width, height = placement.height;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // The saved place is used only when both coordinates are known and placeOnDisplays finds a
    // place for them on the usable areas; otherwise the window stays centred.
    if (placement.x && placement.y)
        if (auto place =
                placeOnDisplays({*placement.x, *placement.y, width, height}, usableDisplayAreas()))
            std::tie(x, y) = *place;
    window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    // The asked size and place are kept at once, so a window that starts in full screen still has
    // something to return to. windowed_ itself stays marked as not full screen; placement() fills
    // in the current state.
    windowed_ = placement;
    windowed_.fullscreen = false;
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    if (choice == WindowRenderer::Surface) {
        renderer_ = SurfaceRenderer::createForWindow(window_, error);
        if (!renderer_) log("cannot draw into the window's surface (%s)", error.c_str());
        // It reads pictures a block at a time, as it first shows each piece of them.
        Texture::keepPixelsPacked(renderer_ != nullptr);
    }
    // This is reached when another renderer was chosen, and also as the fallback when the surface
    // renderer did not start. Only if this one fails too does opening fail, and create() then
    // deletes the window.
    if (!renderer_) renderer_ = SdlRenderer::createForWindow(window_, true, error);
    if (!renderer_) return false;
    log("window %dx%d, renderer %s", width, height, renderer_->name());
    // The size asked for is in points, so the frame size is read back from SDL: on a screen with 2
    // pixels per point, an 800x600 window has a 1600x1200 frame.
    updateFrameSize();
    rememberWindowedPlace();
    return true;
}

void SdlWindow::updateFrameSize() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (w <= 0 || h <= 0) return; // minimised
    setFrameSize(Size(float(w), float(h)));
    // The design resolution belongs to the director's current view, so it is left alone while that
    // is not this window.
    if (Director::instance().getOpenGLView() == this) Director::instance().updateDesignResolution();
}

void SdlWindow::rememberWindowedPlace() {
    // The flag for desktop full screen contains the SDL_WINDOW_FULLSCREEN bit, so this one test
    // covers it. Without the early return, the size change that comes with full screen would
    // overwrite the windowed size with the display's.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
    int x = 0, y = 0;
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    SDL_GetWindowPosition(window_, &x, &y);
    windowed_.x = x;
    windowed_.y = y;
}

WindowPlacement SdlWindow::placement() const {
    WindowPlacement now = windowed_;
    now.fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    return now;
}

void SdlWindow::toggleFullscreen() {
    // This has to come before the switch, since rememberWindowedPlace() does nothing once the
    // window is full screen. On the way back it does nothing here, for the same reason.
    rememberWindowedPlace();
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    updateFrameSize();
}

void SdlWindow::setIcon(const std::string& path) {
    DecodedImage icon = decodeImage(path);
    if (!icon.surface) {
        log("the window icon %s cannot be read: %s", path.c_str(), icon.error.c_str());
        return;
    }
    SDL_SetWindowIcon(window_, icon.surface);
    // SDL makes its own copy of the icon, so the decoded picture can be freed straight away.
    SDL_FreeSurface(icon.surface);
}

void SdlWindow::setBackground(bool background,
                              const std::function<void(const InputEvent&)>& input) {
    // More than one SDL event can report the same change, and a restore also follows a maximised
    // window that never went to the background. Only a real change is passed on, so Background and
    // Foreground events alternate.
    if (background == background_) return;
    background_ = background;
    InputEvent event;
    event.kind = background ? InputEvent::Kind::Background : InputEvent::Kind::Foreground;
    input(event);
}

void SdlWindow::loseFocus(const std::function<void(const InputEvent&)>& input) {
    InputEvent event;
    event.kind = InputEvent::Kind::FocusLost;
    input(event);
}

bool SdlWindow::handleWindowEvent(const SDL_Event& event,
                                  const std::function<void(const InputEvent&)>& input) {
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_APP_WILLENTERBACKGROUND:
        setBackground(true, input);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setBackground(false, input);
        break;
    case SDL_KEYDOWN:
        // Repeats are ignored, or holding the key down would flip the window back and forth.
        if (isFullscreenKey(event.key) && !event.key.repeat) toggleFullscreen();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateFrameSize();
            rememberWindowedPlace();
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_MOVED:
            rememberWindowedPlace();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            loseFocus(input);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            InputEvent gained;
            gained.kind = InputEvent::Kind::FocusGained;
            input(gained);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            // The focus goes first because Session drops a FocusLost that arrives when it is
            // already in the background.
            loseFocus(input);
            setBackground(true, input);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            setBackground(false, input);
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
            redraw_ = true;
            break;
        }
        break;
    }
    return true;
}

bool SdlWindow::pollEvents(const std::function<void(const InputEvent&)>& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // When the window is closed, the events still queued are left unread.
        if (!handleWindowEvent(event, input)) return false;
        bool key = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
        // The full-screen shortcut belongs to the window, so neither its presses nor its repeats
        // reach the scene as keys.
        if (key && isFullscreenKey(event.key)) continue;
        controllers_.translate(event, input);
        int pw = 0, ph = 0, w = 0, h = 0;
        // Both sizes are read anew for each event, because an event handled earlier in this same
        // loop may have resized the window.
        SDL_GetWindowSizeInPixels(window_, &pw, &ph);
        SDL_GetWindowSize(window_, &w, &h);
        if (auto translated =
                input_.translate(event, Vec2(float(pw), float(ph)), Vec2(float(w), float(h))))
            input(*translated);
    }
    return true;
}

bool SdlWindow::draw() {
    Texture::settlePacking();
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return false; // nothing to show on
    Director& director = Director::instance();
    float designHeight = director.getVisibleSize().height;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    next_.begin(visibleDesignRect(w, h, designHeight));
    director.drawScene(next_);
    // After the swap shown_ holds the new recording and next_ the one before it. If the two are
    // equal the swap changes nothing, so returning early still leaves shown_ matching what is on
    // the screen.
    bool unchanged = next_ == shown_;
    std::swap(next_, shown_);
    if (unchanged && !redraw_) return false;
    renderer_->beginFrame(designHeight);
    // With redraw_ set, the window's contents can no longer be relied on, so the renderer is given
    // no earlier frame to compare with.
    renderer_->drawFrame(shown_, redraw_ ? nullptr : &next_); // next_ is now the frame before
    redraw_ = false;
    renderer_->present();
    if (!shownOnce_) Texture::holdPacking(false); // the pictures drawn so far can pack now
    shownOnce_ = true;
    return true;
}

} // namespace engine
