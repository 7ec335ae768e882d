#pragma once
// A running scene drawn by a frame renderer, and the colours of the picture it makes. Every
// picture test runs with each renderer a run can draw with: the software one into RGBA32
// pixels (headless) and into pixels keeping blue first from packed textures, given each frame
// whole (a window's surface, where there is no GPU), and SDL's (the window's, here in software).
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/SurfaceRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
    engine::Color4B opaque() const { return {uint8_t(r), uint8_t(g), uint8_t(b), 255}; }
    bool near(const Rgb& o, int tolerance) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
               std::abs(b - o.b) <= tolerance;
    }
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The colour at a pixel of an RGBA32 surface.
inline Rgb pixelAt(SDL_Surface* surface, int x, int y) {
    auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

// Pictures of 2x2 coloured quarters, as they are seen: red top-left, green top-right, blue
// bottom-left, white bottom-right.
inline constexpr Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};

enum class RendererKind { Surface, WindowSurface, Sdl };
inline const char* nameOf(RendererKind kind) {
    switch (kind) {
    case RendererKind::Surface:
        return "Surface";
    case RendererKind::WindowSurface:
        return "WindowSurface";
    case RendererKind::Sdl:
        return "Sdl";
    }
    return "?";
}
inline const auto everyRenderer =
    ::testing::Values(RendererKind::Surface, RendererKind::WindowSurface, RendererKind::Sdl);

class PictureFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        useFrame(800, 480);
    }
    void TearDown() override {
        SDL_FreeSurface(picture_);
        renderer_.reset();
        engine::Director::instance().reset();
        engine::Director::instance().setOpenGLView(nullptr);
        engine::setLogToStderr(true);
    }

    // A fresh running scene on a view of width x height pixels.
    void useFrame(int width, int height) {
        auto& director = engine::Director::instance();
        director.reset();
        director.setOpenGLView(engine::createAutoreleased<engine::View>(
            "test", engine::Size(float(width), float(height))));
        director.setDesignResolutionSize(800, 480);
        scene = engine::Scene::create();
        director.runWithScene(scene);
        director.mainLoop();
        width_ = width, height_ = height;
    }

    // Draws the scene with a new renderer of that kind.
    void draw(RendererKind kind) {
        kind_ = kind;
        std::string error;
        if (kind == RendererKind::Surface)
            renderer_ = engine::SurfaceRenderer::create(width_, height_, error);
        else if (kind == RendererKind::WindowSurface) {
            renderer_ =
                engine::SurfaceRenderer::create(width_, height_, error, SDL_PIXELFORMAT_XRGB8888);
            packTextures(engine::Director::instance().getRunningScene());
        } else
            renderer_ = engine::SdlRenderer::createOffscreen(width_, height_, error);
        ASSERT_TRUE(renderer_) << error;
        shown_.reset();
        drawAgain();
    }
    // Draws the scene as it is now with the renderer of the last draw, as a window draws
    // frame after frame (a window's surface only where the frame differs from the last).
    void drawAgain() {
        auto& director = engine::Director::instance();
        renderer_->beginFrame(director.getVisibleSize().height);
        if (kind_ == RendererKind::WindowSurface) {
            auto frame = std::make_unique<engine::FrameRecording>();
            frame->begin(renderer_->visibleRect());
            director.drawScene(*frame);
            renderer_->drawFrame(*frame, shown_.get());
            shown_ = std::move(frame);
        } else {
            director.drawScene(*renderer_);
        }
        SDL_FreeSurface(picture_);
        picture_ = renderer_->readPixels();
        ASSERT_TRUE(picture_);
    }

    // The colour drawn at a point in scene units (y up).
    Rgb colourAt(engine::Vec2 scenePoint) const {
        float scale = engine::Director::instance().getContentScale();
        return pixelAt(picture_, int(scenePoint.x * scale), int(height_ - scenePoint.y * scale));
    }

    engine::Scene* scene = nullptr;

  private:
    // As a window's surface renderer has the textures of its sprites kept.
    static void packTextures(const engine::Node* node) {
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(node);
            sprite && sprite->getSpriteFrame())
            sprite->getSpriteFrame()->getTexture()->packPixels();
        for (const engine::Node* child : node->getChildren())
            packTextures(child);
    }

    std::unique_ptr<engine::FrameRenderer> renderer_;
    std::unique_ptr<engine::FrameRecording> shown_; // the window surface's last frame
    RendererKind kind_ = RendererKind::Surface;
    SDL_Surface* picture_ = nullptr;
    int width_ = 0, height_ = 0;
};
