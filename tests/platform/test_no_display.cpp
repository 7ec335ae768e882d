// A window run with no display to show it on stops at once and says to run headless, unless
// a video driver that draws into memory was chosen on purpose.
#include "RunnerFixture.h"

#include "engine/core/Scene.h"
#include "engine/platform/DisplayCheck.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>

using namespace engine;

// Checks when a windowed run is refused for want of a display, first through noDisplayReason alone
// and then through whole runs of the fixture's app. A null or empty request counts as nobody
// having asked, and a request may be a comma-separated list that names the driver. The whole runs
// steer SDL's choice through environment variables, which are put back afterwards.
TEST(NoDisplay, OnlyAnUnseenDriverThatNobodyAskedForIsRefused) {
    const struct {
        const char *picked, *requested;
        bool refused;
    } cases[] = {
        {"x11", nullptr, false},      {"wayland", "", false},
        {"offscreen", nullptr, true}, {"dummy", "", true},
        {nullptr, nullptr, true},     {"offscreen", "offscreen", false},
        {"dummy", "dummy", false},    {"offscreen", "x11,offscreen", false},
    };
    for (const auto& c : cases) {
        std::string reason = noDisplayReason(c.picked, c.requested);
        EXPECT_EQ(!reason.empty(), c.refused)
            << (c.picked ? c.picked : "none") << " / " << (c.requested ? c.requested : "none");
        if (c.refused) {
            EXPECT_NE(reason.find("--headless"), std::string::npos) << reason;
            EXPECT_EQ(reason.find('\n'), std::string::npos) << "one line";
        }
    }
}

namespace {
// Sets an environment variable, or clears it, for the scope.
class ScopedEnv {
  public:
    // Keeps the name's pointer, so the name must outlive this object. The old value is copied,
    // since setenv may overwrite what getenv points to.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An unset variable is unset again, while an empty one goes back to being empty.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};
} // namespace

TEST_F(RunnerFixture, WindowRunWithoutADisplayStopsWithAReason) {
    ScopedEnv noX("DISPLAY", nullptr), noWayland("WAYLAND_DISPLAY", nullptr),
        noDriver("SDL_VIDEODRIVER", nullptr);
    // A hint set earlier in the process would still choose the driver. Resetting it falls back to
    // the environment, so the variables must be cleared first.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    std::string picked = SDL_GetCurrentVideoDriver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Where SDL finds a real display there is nothing to refuse, so the test is skipped.
    if (picked != "offscreen" && picked != "dummy") GTEST_SKIP() << "a display: " << picked;

    app.firstScene = [] { return Scene::create(); };
    options.headless = false;
    options.mute = true;
    options.frames = 5;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(), 1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("run with --headless"), std::string::npos) << said;
}

TEST_F(RunnerFixture, WindowRunOnAChosenOffscreenDriverRuns) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    app.firstScene = [] { return Scene::create(); };
    options.headless = false;
    options.mute = true;
    options.frames = 3;
    EXPECT_EQ(run(), 0);
}
