// The window's drawing on a machine without a GPU: a frame of level 1, with the ghost walking
// back and forth near its start, drawn and presented at 1280x720 and 1920x1080 into a window
// of SDL's offscreen video driver (its surface stands for the screen) by each renderer the
// window can use there: SDL's software renderer (the window's until the software renderer drew
// into the window's own surface) and the software renderer. Also the ghost standing still, and
// the first frame, when nothing is scaled yet.
#include "engine/core/AnimationCache.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/SpriteFrameCache.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SurfaceRenderer.h"
#include "game/PlayScene.h"
#include "game/SoundGame.h"
#include "game/SplashScreen.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

enum Kind { sdlSoftware, surface };

// Level 1 on a view of width x height pixels, past the loading delay, its pictures kept as a
// window drawn by that kind keeps them (packed for the software renderer; the font pages stay
// as the first run loaded them).
PlayScene* startLevelOne(Kind kind, int width, int height) {
    setLogToStderr(false);
    Texture::keepPixelsPacked(kind == surface);
    AnimationCache::instance().removeAll();
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
    SoundGame::isSound = false;
    auto& director = Director::instance();
    director.reset();
    director.setOpenGLView(createAutoreleased<View>("bench", Size(float(width), float(height))));
    director.setDesignResolutionSize(800, 480);
    SplashScreen::loadAssets();
    Scene* scene = PlayScene::createScene(1);
    director.runWithScene(scene);
    for (int i = 0; i < 120; ++i)
        director.mainLoop();
    for (Node* child : scene->getChildren())
        if (auto* play = dynamic_cast<PlayScene*>(child)) return play;
    return nullptr;
}

// A window of the offscreen video driver, shown through its surface.
class OffscreenWindow {
  public:
    OffscreenWindow(int width, int height) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            window_ = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    }
    ~OffscreenWindow() {
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;

    std::unique_ptr<FrameRenderer> renderer(Kind kind, std::string& error) {
        if (!window_) {
            error = SDL_GetError();
            return nullptr;
        }
        if (kind == surface) return SurfaceRenderer::createForWindow(window_, error);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        return SdlRenderer::createForWindow(window_, false, error);
    }

  private:
    SDL_Window* window_ = nullptr;
};

// As the window draws: the frame's calls recorded, then drawn where they differ from those of
// the frame before, if there is one.
class Frames {
  public:
    void draw(FrameRenderer& renderer) {
        Director& director = Director::instance();
        renderer.beginFrame(director.getVisibleSize().height);
        next_.begin(renderer.visibleRect());
        director.drawScene(next_);
        std::swap(next_, shown_);
        renderer.drawFrame(shown_, any_ ? &next_ : nullptr);
        renderer.present();
        any_ = true;
    }

  private:
    FrameRecording shown_, next_;
    bool any_ = false;
};

// Walks two seconds to the right and two back, over and over.
void walk(PlayScene* play, unsigned frame) {
    if (frame % 120 != 0) return;
    bool right = frame % 240 == 0;
    play->onKeyReleased(right ? KeyCode::LEFT_ARROW : KeyCode::RIGHT_ARROW);
    play->onKeyPressed(right ? KeyCode::RIGHT_ARROW : KeyCode::LEFT_ARROW);
}

void setUp(benchmark::State& state, PlayScene*& play, std::unique_ptr<FrameRenderer>& renderer,
           OffscreenWindow& window) {
    play = startLevelOne(Kind(state.range(0)), int(state.range(1)), int(state.range(2)));
    std::string error;
    renderer = window.renderer(Kind(state.range(0)), error);
    if (!play || !renderer) state.SkipWithError(play ? error.c_str() : "level 1 did not start");
}

} // namespace

// `moving`: the ghost walks (the whole picture scrolls), or it stands (only what is animated
// changes).
static void windowFrames(benchmark::State& state, bool moving) {
    OffscreenWindow window(int(state.range(1)), int(state.range(2)));
    PlayScene* play = nullptr;
    std::unique_ptr<FrameRenderer> renderer;
    setUp(state, play, renderer, window);
    if (!renderer) return;
    Director& director = Director::instance();
    Frames frames;
    unsigned frame = 0;
    for (; frame < 240; ++frame) { // a walk there and back: what it shows is scaled once
        walk(play, frame);
        director.mainLoop();
        frames.draw(*renderer);
    }
    if (!moving) play->onKeyReleased(KeyCode::LEFT_ARROW);
    for (auto _ : state) {
        if (moving) walk(play, frame++);
        director.mainLoop();
        frames.draw(*renderer);
    }
    renderer.reset();
    director.reset();
}

static void BM_WindowFrame(benchmark::State& state) {
    windowFrames(state, true);
}

static void BM_StillWindowFrame(benchmark::State& state) {
    windowFrames(state, false);
}

static void BM_FirstWindowFrame(benchmark::State& state) {
    OffscreenWindow window(int(state.range(1)), int(state.range(2)));
    PlayScene* play = nullptr;
    std::unique_ptr<FrameRenderer> renderer;
    setUp(state, play, renderer, window);
    if (!renderer) return;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        renderer.reset(); // a window has one renderer at a time
        renderer = window.renderer(Kind(state.range(0)), error);
        state.ResumeTiming();
        Frames().draw(*renderer);
    }
    renderer.reset();
    Director::instance().reset();
}

static void windowSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"surface", "width", "height"});
    for (int kind : {sdlSoftware, surface})
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}})
            b->Args({kind, w, h});
    b->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_WindowFrame)->Apply(windowSizes);
BENCHMARK(BM_StillWindowFrame)->Apply(windowSizes);
BENCHMARK(BM_FirstWindowFrame)->Apply(windowSizes);
