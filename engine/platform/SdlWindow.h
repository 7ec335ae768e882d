#pragma once
// The game's window: a resizable, high-density-aware SDL window whose drawable size in pixels
// is the view's frame size. F11 and Alt+Enter switch to the desktop resolution of the window's
// display and back; it draws with the renderer RendererChoice picks. Losing the focus lets go of
// held input, and minimising also sends the app to the background. Game controllers are heard while
// it is open. A frame that would show what the last one showed is not drawn again, unless the
// window was exposed, resized or restored meanwhile.
#include "engine/core/View.h"
#include "engine/platform/FrameRecording.h"
#include "engine/platform/FrameRenderer.h"
#include "engine/platform/RunOptions.h"
#include "engine/platform/SdlControllers.h"
#include "engine/platform/SdlInput.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

class SdlWindow : public View {
  public:
    // An autoreleased window placed as asked, or nullptr with `error` set.
    static SdlWindow* create(const std::string& title, const WindowPlacement& placement,
                             std::string& error);
    ~SdlWindow() override;

    FrameRenderer& renderer() { return *renderer_; }
    // Handles the pending events; input, and going to and coming back from the background,
    // reach `input`. False once the window is closed.
    bool pollEvents(const std::function<void(const InputEvent&)>& input);
    // Draws the running scene and shows it, unless minimised or it shows nothing new. True
    // when a frame was shown.
    bool draw();
    bool hasShownAFrame() const { return shownOnce_; }
    // A frame is to be shown even if nothing in the scene changed.
    bool needsRedraw() const { return redraw_; }
    void toggleFullscreen();
    // Shows the picture at `path` as the window's icon; a picture that cannot be read is logged.
    void setIcon(const std::string& path);
    // Where the window stands now; in full screen, the size and place it returns to.
    WindowPlacement placement() const;

  private:
    bool open(const std::string& title, const WindowPlacement& placement, std::string& error);
    void rememberWindowedPlace();
    bool handleWindowEvent(const SDL_Event& event,
                           const std::function<void(const InputEvent&)>& input);
    void setBackground(bool background, const std::function<void(const InputEvent&)>& input);
    static void loseFocus(const std::function<void(const InputEvent&)>& input);
    void updateFrameSize();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<FrameRenderer> renderer_;
    SdlInput input_;
    SdlControllers controllers_;
    bool background_ = false;
    bool redraw_ = true;
    bool shownOnce_ = false; // a frame was presented
    FrameRecording shown_, next_;
    WindowPlacement windowed_; // the last size and place out of full screen
};

} // namespace engine
