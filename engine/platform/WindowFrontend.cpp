// Window runs: fixed steps paced by real time, the scene drawn on every display frame.
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/platform/FixedStepClock.h"
#include "engine/platform/Frontend.h"
#include "engine/platform/SdlWindow.h"

#include <SDL.h>

namespace engine {

namespace {

class WindowFrontend : public Frontend {
  public:
    ~WindowFrontend() override {
        Application::setUrlOpener({});
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const RunOptions& options, std::string& error) override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start the video system: ") + SDL_GetError();
            return false;
        }
        video_ = true;
        // Only a window run has a user to show a page to; headless runs just log the request.
        Application::setUrlOpener(
            [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
        int w = options.width ? options.width : 1280, h = options.height ? options.height : 720;
        View::setFactory([this, w, h](const std::string& title) -> View* {
            return SdlWindow::create(title, w, h, windowError_);
        });
        return true;
    }

    void run(Session& session, std::string& error) override {
        Director& director = Director::instance();
        if (!director.getOpenGLView()) director.setOpenGLView(View::createWithTitle(""));
        auto* window = dynamic_cast<SdlWindow*>(director.getOpenGLView());
        if (!window) {
            error = "cannot open a window: " + windowError_;
            return;
        }
        session.setPictureSource([window](std::string&) { return &window->renderer(); });
        loop(session, *window, error);
    }

  private:
    static void loop(Session& session, SdlWindow& window, std::string& error) {
        FixedStepClock clock(Director::instance().getAnimationInterval());
        const double frequency = double(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        auto input = [&session](const InputEvent& event) { session.input(event); };
        while (!session.isOver() && window.pollEvents(input)) {
            Uint64 now = SDL_GetPerformanceCounter();
            int steps = clock.advance(double(now - last) / frequency);
            last = now;
            for (int i = 0; i < steps && !session.isOver(); ++i)
                if (!session.step(error)) return;
            window.draw();
            if (steps == 0) SDL_Delay(1); // no vsync to wait on, or a display faster than 60 Hz
        }
    }

    bool video_ = false;
    std::string windowError_;
};

} // namespace

std::unique_ptr<Frontend> makeWindowFrontend() {
    return std::make_unique<WindowFrontend>();
}

} // namespace engine
