/*
 * Holds the old and the new scene while it stands in for both, and draws one of them under a
 * rectangle of the colour. onEnter() starts the new scene and turns input off; update() adds up
 * the time, turns input on again and passes the new scene to the Director. Drawing depends only on
 * the time so far.
 */
#include "engine/core/TransitionFade.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Renderer.h"

#include <algorithm>

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene, Color3B color) {
    return createAutoreleased<TransitionFade>(duration, scene, color);
}

bool TransitionFade::init(float duration, Scene* scene, Color3B color) {
    Scene::init();
    duration_ = duration;
    in_ = scene;
    color_ = color;
    return scene != nullptr;
}

void TransitionFade::onEnter() {
    out_ = Director::instance().getRunningScene();
    Scene::onEnter();
    in_->onEnter();
    EventDispatcher::instance().setInputEnabled(false);
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    elapsed_ += dt;
    // The small allowance keeps rounding in the summed frame times from costing an extra frame.
    if (elapsed_ + 1e-6f < duration_) return;
    unscheduleUpdate();
    // Keeps this object alive until the function returns, even if finishTransition() drops other
    // references to it.
    RefPtr<TransitionFade> self(this);
    out_ = nullptr;
    EventDispatcher::instance().setInputEnabled(true);
    Director::instance().finishTransition(in_.get());
}

void TransitionFade::draw(Renderer& renderer, const AffineTransform&, Color4B) {
    float half = duration_ / 2;
    bool firstHalf = elapsed_ < half;
    Scene* shown = firstHalf ? out_.get() : in_.get();
    if (shown) shown->visit(renderer, AffineTransform{}, 255, Color3B::WHITE);
    // With a duration of 2, cover is 0.5 at 0.5, 1 at 1 and 0.5 again at 1.5; a duration of 0
    // skips the division.
    float cover = half > 0 ? (firstHalf ? elapsed_ / half : 1 - (elapsed_ - half) / half) : 0;
    auto alpha = static_cast<uint8_t>(std::clamp(cover, 0.0f, 1.0f) * 255);
    Size size = Director::instance().getVisibleSize();
    renderer.fillRect(Rect({}, size), AffineTransform{}, Color4B(color_, alpha));
}

} // namespace engine
