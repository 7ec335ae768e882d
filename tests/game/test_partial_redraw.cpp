// A window's surface is redrawn only where a frame differs from the one before; along a stretch
// of play it must show, frame after frame, what drawing each frame whole shows.
#include "PlayFixture.h"

#include "engine/platform/FrameRecording.h"
#include "engine/platform/SurfaceRenderer.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

using namespace engine;

namespace {

class PartialRedraw : public PlayFixture {
  protected:
    engine::Scene* makeScene() override {
        FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
        SoundGame::isSound = false;
        SplashScreen::loadAssets();
        return PlayScene::createScene(30); // a saw turning, monsters, guns and lava
    }

    static std::unique_ptr<SurfaceRenderer> windowLike() {
        std::string error;
        auto renderer = SurfaceRenderer::create(800, 480, error, SDL_PIXELFORMAT_XRGB8888);
        EXPECT_TRUE(renderer) << error;
        return renderer;
    }
};

// The first pixel at which two pictures differ, as "x,y", or "" when they are the same.
std::string firstDifference(SDL_Surface* a, SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y) {
        auto* rowA = static_cast<const uint32_t*>(a->pixels) + y * a->pitch / 4;
        auto* rowB = static_cast<const uint32_t*>(b->pixels) + y * b->pitch / 4;
        if (std::memcmp(rowA, rowB, size_t(a->w) * 4) == 0) continue;
        for (int x = 0;; ++x)
            if (rowA[x] != rowB[x]) return std::to_string(x) + "," + std::to_string(y);
    }
    return "";
}

} // namespace

TEST_F(PartialRedraw, EveryFrameShowsWhatDrawingItWholeShows) {
    auto kept = windowLike(), whole = windowLike();
    ASSERT_TRUE(kept && whole);
    // Loading, then walking right with jumps (the picture scrolls), standing (only what moves
    // by itself changes) and walking back.
    const std::pair<int, std::pair<KeyCode, bool>> keys[] = {
        {100, {KeyCode::RIGHT_ARROW, true}}, {140, {KeyCode::SPACE, true}},
        {150, {KeyCode::SPACE, false}},      {200, {KeyCode::RIGHT_ARROW, false}},
        {300, {KeyCode::LEFT_ARROW, true}},  {360, {KeyCode::LEFT_ARROW, false}}};
    FrameRecording shown, last;
    for (int frame = 0; frame < 420; ++frame) {
        for (const auto& [at, key] : keys)
            if (at == frame)
                key.second ? play().onKeyPressed(key.first) : play().onKeyReleased(key.first);
        runFrames(1);
        kept->beginFrame(480);
        std::swap(shown, last);
        shown.begin(kept->visibleRect());
        Director::instance().drawScene(shown);
        kept->drawFrame(shown, frame == 0 ? nullptr : &last);
        whole->beginFrame(480);
        whole->drawFrame(shown, nullptr);
        SDL_Surface *keptPixels = kept->readPixels(), *wholePixels = whole->readPixels();
        ASSERT_TRUE(keptPixels && wholePixels);
        std::string difference = firstDifference(keptPixels, wholePixels);
        SDL_FreeSurface(keptPixels);
        SDL_FreeSurface(wholePixels);
        ASSERT_EQ(difference, "") << "frame " << frame;
    }
}
