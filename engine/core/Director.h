#pragma once
// Runs the scenes: which one is shown, the design resolution, and one fixed step of the main
// loop. Scene changes asked for during a frame happen at the start of the next one.
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Types.h"
#include "engine/core/View.h"

#include <functional>
#include <vector>

namespace engine {

class Renderer;

class Director {
  public:
    static Director& instance();

    // --- view and resolution ---
    View* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(View* view);
    // Fixed height: the scene is `height` units high and as wide as the view's aspect ratio
    // makes it (rounded up), so the whole view is used. The width argument is only nominal.
    void setDesignResolutionSize(float width, float height);
    // Recomputes the visible size after the view's frame size changed.
    void updateDesignResolution();
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    Size getWinSize() const { return visibleSize_; }
    // View pixels (origin top-left, y down) to scene units (origin bottom-left, y up), and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& scenePoint) const;
    // Pixels per scene unit.
    float getContentScale() const;

    // --- frame rate and the loop ---
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // One fixed step: pending scene change, timers, actions, the scene's simulation, and the
    // release of this frame's autoreleased objects. Does nothing while animation is stopped.
    void mainLoop();
    unsigned getTotalFrames() const { return frames_; }
    // Draws the running scene (and a transition's fade).
    void drawScene(Renderer& renderer);

    // --- scenes ---
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Popping the last scene ends the application.
    void popScene();
    Scene* getRunningScene() const;
    // Ends the application; a non-zero status says it could not do what it was asked.
    void end(int status = 0);
    bool isEnded() const { return ended_; }
    int getExitStatus() const { return exitStatus_; }
    // Told whenever the scene on show changes (the runner traces it).
    void setSceneChangeListener(std::function<void(Scene*)> listener) {
        sceneChangeListener_ = std::move(listener);
    }

    // Whether drawScene() draws the running scene's simulation (its bodies) over the scene.
    void setShowBodies(bool show) { showBodies_ = show; }
    bool isShowingBodies() const { return showBodies_; }

    // Drops every scene, timer and action: a clean director for the next test or run.
    void reset();

  private:
    void setNextScene();
    friend class TransitionFade;
    // The transition on show is over: `incoming` (already entered) takes its place.
    void finishTransition(Scene* incoming);

    RefPtr<View> view_;
    Size designSize_{800, 480};
    Size visibleSize_{800, 480};
    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool ended_ = false;
    int exitStatus_ = 0;
    unsigned frames_ = 0;
    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool cleanupRunning_ = true; // false when the next scene is pushed over it
    bool showBodies_ = false;
    std::function<void(Scene*)> sceneChangeListener_;
};

} // namespace engine
