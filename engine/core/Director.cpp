/*
 * Drives the game one fixed step at a time and owns the stack of scenes. Run, push, replace and
 * pop change the stack at once but only note the scene to show in next_; setNextScene makes the
 * switch at the start of the next mainLoop. A transition ends through finishTransition, which
 * swaps scenes immediately. The view's frame size and the design height together give the visible
 * size that the coordinate conversions use.
 */
#include "engine/core/Director.h"

#include "engine/core/ActionManager.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/Check.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"

#include <cmath>

namespace engine {

Director& Director::instance() {
    static Director director;
    return director;
}

// ---------------------------------------------------------------- view and resolution

void Director::setOpenGLView(View* view) {
    view_ = view;
    updateDesignResolution();
}

void Director::setDesignResolutionSize(float width, float height) {
    designSize_ = Size(width, height);
    updateDesignResolution();
}

// With a design height of 480, a 1920 by 1080 view gives 1920 * 480 / 1080 = 853.33, so 854 units.
// A frame without area leaves the last size in place.
void Director::updateDesignResolution() {
    Size frame = view_ ? view_->getFrameSize() : designSize_;
    if (frame.width <= 0 || frame.height <= 0) return;
    // Rounded up, with a little slack so that an exact quotient is not pushed up by rounding.
    double width = std::ceil(double(frame.width) * designSize_.height / frame.height - 1e-6);
    visibleSize_ = Size(static_cast<float>(width), designSize_.height);
}

float Director::getContentScale() const {
    Size frame = view_ ? view_->getFrameSize() : visibleSize_;
    return frame.height / visibleSize_.height;
}

// With a frame 960 pixels high and 480 units visible the scale is 2, so the view point (100, 60)
// becomes (50, 450).
Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    float scale = getContentScale();
    Size frame = view_ ? view_->getFrameSize() : visibleSize_;
    return {viewPoint.x / scale, (frame.height - viewPoint.y) / scale};
}

Vec2 Director::convertToUI(const Vec2& scenePoint) const {
    float scale = getContentScale();
    Size frame = view_ ? view_->getFrameSize() : visibleSize_;
    return {scenePoint.x * scale, frame.height - scenePoint.y * scale};
}

// ---------------------------------------------------------------- loop

void Director::mainLoop() {
    if (!animating_ || ended_) return;
    setNextScene();
    float dt = static_cast<float>(animationInterval_);
    Scheduler::instance().update(dt);
    ActionManager::instance().update(dt);
    if (running_) running_->stepSimulation(dt);
    AudioEngine::getInstance()->update();
    ++frames_;
    // Drained last, so that autoreleased objects live through the whole step.
    AutoreleasePool::instance().drain();
}

void Director::drawScene(Renderer& renderer) {
    if (!running_) return;
    running_->visit(renderer, AffineTransform{}, 255, Color3B::WHITE);
    if (showBodies_ && running_->getSimulation()) running_->getSimulation()->drawOverlay(renderer);
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(Scene* scene) {
    ENGINE_CHECK(stack_.empty(), "runWithScene was called while a scene runs; use replaceScene");
    pushScene(scene);
}

void Director::pushScene(Scene* scene) {
    stack_.emplace_back(scene);
    next_ = scene;
    // The covered scene gets onExit but no cleanup, and the stack keeps its reference so that
    // popScene can bring it back.
    cleanupRunning_ = false;
}

void Director::replaceScene(Scene* scene) {
    if (stack_.empty()) return runWithScene(scene);
    stack_.back() = scene;
    next_ = scene;
    cleanupRunning_ = true;
}

void Director::popScene() {
    // The last scene stays on the stack; end() merely stops further steps.
    if (stack_.size() <= 1) return end();
    stack_.pop_back();
    next_ = stack_.back();
    cleanupRunning_ = true;
}

Scene* Director::getRunningScene() const {
    return running_.get();
}

void Director::end(int status) {
    ended_ = true;
    exitStatus_ = status;
}

void Director::setNextScene() {
    if (!next_) return;
    // These references keep both scenes alive through the callbacks, as the stack may already have
    // dropped the old one.
    RefPtr<Scene> old = running_;
    RefPtr<Scene> incoming = next_;
    // Cleared before the callbacks, so a scene change asked for in onExit or onEnter waits for the
    // next step instead of being lost.
    next_ = nullptr;
    if (old) {
        old->onExit();
        if (cleanupRunning_) old->cleanup();
    }
    // The old scene is still the running one while the new one enters: a transition takes it
    // as the scene it fades out.
    if (!incoming->isRunning()) incoming->onEnter();
    running_ = incoming;
    if (sceneChangeListener_) sceneChangeListener_(running_.get());
}

void Director::finishTransition(Scene* incoming) {
    // Holds the transition until its onExit and cleanup are done, after the stack and running_
    // have let go of it.
    RefPtr<Scene> transition = running_;
    if (!stack_.empty()) stack_.back() = incoming;
    running_ = incoming;
    if (transition) {
        transition->onExit();
        transition->cleanup();
    }
    if (sceneChangeListener_) sceneChangeListener_(incoming);
}

// The view, the design size and the animation interval are kept. The running scene leaves first,
// while the timers, actions and listeners it may want to remove still exist.
void Director::reset() {
    if (running_) {
        running_->onExit();
        running_->cleanup();
    }
    running_ = nullptr;
    next_ = nullptr;
    stack_.clear();
    ended_ = false;
    exitStatus_ = 0;
    animating_ = true;
    frames_ = 0;
    sceneChangeListener_ = nullptr;
    showBodies_ = false;
    Scheduler::instance().reset();
    ActionManager::instance().reset();
    EventDispatcher::instance().reset();
    AutoreleasePool::instance().drain();
}

} // namespace engine
