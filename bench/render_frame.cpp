// Software rendering of a full 854x480 frame: two screens' worth of 32x32 tile layers under
// 500 sprites (upright, mirrored, tinted, faded and turned ones), as a level looks in play.
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/platform/SurfaceRenderer.h"
#include "engine/tmx/TMXTiledMap.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace engine;

namespace {

// Size of the window and of the rendered picture; addSprites() also wraps its positions at these
// bounds.
constexpr int width = 854, height = 480;

// A 256x64 picture of 32x32 tiles in eight shades, partly see-through like foliage.
Texture* tilePicture(const std::string& file) {
    // Wide enough for 8 x 2 tiles, which must agree with the columns, tilecount and image size
    // written out in tileMap().
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 64, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Rows are reached through the pitch, which may be larger than 256 * 4 bytes; the
            // RGBA32 format puts the bytes in the order red, green, blue, alpha on every platform.
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = uint8_t(x), p[1] = uint8_t(y * 4), p[2] = uint8_t(x ^ y);
            // The first four columns and rows of each tile are fully transparent, so the layer
            // below shows through in an L-shaped strip.
            p[3] = (x % 32 < 4 || y % 32 < 4) ? 0 : 255;
        }
    }
    // The map's tileset reads this file, while the sprites use the texture made from the same
    // surface.
    IMG_SavePNG(s, file.c_str());
    return Texture::createWithSurface(s, "bench-sprites");
}

// Writes one layer as CSV without empty cells. Tile numbers run from 1 to 16, and stepping by 7
// visits all sixteen before repeating: with seed 0 they begin 1, 8, 15, 6. The seeds 0 and 5 give
// the two layers different tiles in every cell.
std::string tileLayer(const char* name, int columns, int rows, int seed) {
    std::string csv;
    for (int i = 0; i < columns * rows; ++i)
        csv += std::to_string(1 + (i * 7 + seed) % 16) + (i + 1 < columns * rows ? "," : "");
    return std::string("<layer name=\"") + name + "\" width=\"" + std::to_string(columns) +
           "\" height=\"" + std::to_string(rows) + "\"><data encoding=\"csv\">" + csv +
           "</data></layer>";
}

// A 60x15 map (wider than the screen) with two full tile layers.
TMXTiledMap* tileMap(const std::string& folder) {
    const int columns = 60, rows = 15;
    std::string xml =
        "<?xml version=\"1.0\"?><map version=\"1.10\" orientation=\"orthogonal\" "
        "renderorder=\"right-down\" width=\"60\" height=\"15\" tilewidth=\"32\" "
        "tileheight=\"32\"><tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"32\" "
        "tileheight=\"32\" tilecount=\"16\" columns=\"8\"><image source=\"tiles.png\" "
        "width=\"256\" height=\"64\"/></tileset>" +
        tileLayer("bg1", columns, rows, 0) + tileLayer("bg2", columns, rows, 5) + "</map>";
    // The path need not exist as a file; its folder is where the relative image source tiles.png
    // is looked up, so the picture has to be saved there first.
    return TMXTiledMap::createWithXML(xml, folder + "/bench.tmx"); // logs why it failed
}

void addSprites(Scene* scene, Texture* picture) {
    for (int i = 0; i < 500; ++i) {
        // Cycles through the 16 tiles: sprite 13 takes column 5 of the second row, at (160, 32).
        Rect region(float(i % 8) * 32, float(i / 8 % 2) * 32, 32, 32);
        Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(picture, region));
        // 37 shares no factor with 854, so all 500 sprites get different x positions, scattered
        // over the frame.
        sprite->setPosition(float(i * 37 % width), float(i * 53 % height));
        sprite->setFlippedX(i % 2 == 1);
        // The conditions overlap on purpose of variety: sprite 70 is tinted, faded and turned by
        // 70 degrees, while turned sprites have even numbers and so are never mirrored.
        if (i % 5 == 0) sprite->setColor(Color3B{255, 200, 120});
        if (i % 7 == 0) sprite->setOpacity(160);
        if (i % 10 == 0) sprite->setRotation(float(i % 360)); // hazards, gun barrels
        scene->addChild(sprite, 2);
    }
}

} // namespace

static void BM_SoftwareFrame854x480(benchmark::State& state) {
    setLogToStderr(false);
    auto folder = std::filesystem::temp_directory_path() / "nimbolark-bench-render";
    std::filesystem::create_directories(folder);
    Director& director = Director::instance();
    director.reset();
    director.setOpenGLView(createAutoreleased<View>("bench", Size(width, height)));
    director.setDesignResolutionSize(800, 480);
    Scene* scene = Scene::create();
    // Must come before tileMap(), which needs the saved tiles.png.
    RefPtr<Texture> picture = tilePicture((folder / "tiles.png").string());
    TMXTiledMap* map = tileMap(folder.string());
    if (!map) {
        state.SkipWithError("the map did not load");
        return;
    }
    map->setPosition(-100, 0); // scrolled: partly covered tiles at both edges
    scene->addChild(map);
    addSprites(scene, picture.get());
    director.runWithScene(scene);
    director.mainLoop();

    std::string error;
    auto renderer = SurfaceRenderer::create(width, height, error);
    for (auto _ : state) {
        // Only recording the start of a frame and drawing the scene are timed; no mainLoop() runs
        // here, so every iteration draws the same picture.
        renderer->beginFrame(director.getVisibleSize().height);
        director.drawScene(*renderer);
        benchmark::DoNotOptimize(renderer.get());
    }
    renderer.reset();
    director.reset();
    director.setOpenGLView(nullptr);
}
BENCHMARK(BM_SoftwareFrame854x480)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
