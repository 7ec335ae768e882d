// Window runs: fixed steps paced by real time, a frame shown after a step only when it
// shows something new.
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/platform/DisplayCheck.h"
#include "engine/platform/Frontend.h"
#include "engine/platform/PacedLoop.h"
#include "engine/platform/SdlWindow.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace engine {

namespace {

// A browser paces the passes by the frames it shows; elsewhere the loop sleeps between steps.
#ifdef __EMSCRIPTEN__
constexpr bool hostPaces = true;
#else
constexpr bool hostPaces = false;
#endif

class WindowFrontend : public Frontend {
  public:
    ~WindowFrontend() override {
        Application::setUrlOpener({});
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const RunOptions& options, std::string& error) override {
        // Nothing here takes typed text, so libX11 need not read the compose table that text
        // input uses (10 ms and more at every start); a table the user names is still read.
        setenv("XCOMPOSEFILE", "/dev/null", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start the video system (") + SDL_GetError() +
                    "); run with --headless to play without a display";
            return false;
        }
        video_ = true;
        error = noDisplayReason(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER));
        if (!error.empty()) return false;
        // Only a window run has a user to show a page to; headless runs just log the request.
        Application::setUrlOpener(
            [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
        WindowPlacement placement;
        placement.width = options.width ? options.width : 1280;
        placement.height = options.height ? options.height : 720;
        placement.x = options.windowX;
        placement.y = options.windowY;
        placement.fullscreen = options.fullscreen;
        View::setFactory([this, placement, icon = options.windowIcon](const std::string& title) {
            SdlWindow* window = SdlWindow::create(title, placement, windowError_);
            if (window && !icon.empty())
                window->setIcon(FileUtils::instance().fullPathForName(icon));
            return static_cast<View*>(window);
        });
        return true;
    }

    bool begin(Session& session, std::string& error) override {
        Director& director = Director::instance();
        if (!director.getOpenGLView()) director.setOpenGLView(View::createWithTitle(""));
        window_ = dynamic_cast<SdlWindow*>(director.getOpenGLView());
        if (!window_) {
            error = "cannot open a window: " + windowError_;
            return false;
        }
        session.setPictureSource([this](std::string&) { return &window_->renderer(); });
        loop_.emplace(director.getAnimationInterval(), hooks(session));
        return true;
    }

    bool pass(std::string& error) override {
        if (!loop_->pass() || !error_.empty()) {
            error = error_;
            return false;
        }
        if (!hostPaces) loop_->rest();
        return true;
    }

    bool hasShownAFrame() const override { return window_ && window_->hasShownAFrame(); }

    void end() override {
        if (window_) lastPlacement() = window_->placement();
    }

  private:
    PacedLoopHooks hooks(Session& session) {
        const double frequency = double(SDL_GetPerformanceFrequency());
        PacedLoopHooks hooks;
        hooks.keepGoing = [this, &session] {
            auto input = [&session](const InputEvent& event) { session.input(event); };
            return !session.isOver() && window_->pollEvents(input);
        };
        hooks.step = [this, &session] { return session.isOver() || session.step(error_); };
        hooks.show = [this](int stepped) {
            if (stepped > 0 || window_->needsRedraw()) window_->draw();
        };
        hooks.now = [frequency] { return double(SDL_GetPerformanceCounter()) / frequency; };
        hooks.sleep = [](double seconds) {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        };
        return hooks;
    }

    SdlWindow* window_ = nullptr;
    std::optional<PacedLoop> loop_;
    std::string error_;
    bool video_ = false;
    std::string windowError_;
};

} // namespace

std::optional<WindowPlacement>& lastPlacement() {
    static std::optional<WindowPlacement> placement;
    return placement;
}

std::unique_ptr<Frontend> makeWindowFrontend() {
    return std::make_unique<WindowFrontend>();
}

} // namespace engine
