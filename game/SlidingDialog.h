#pragma once
#include "engine/core/Layer.h"
#include "engine/core/MenuFocus.h"

#include <functional>

class PlayDelegate;

// An overlay of the play scene: a dimmed layer, hidden until shown, whose panel slides down
// into the middle of the screen and back up, and whose buttons keys and controllers walk.
class SlidingDialog : public engine::LayerColor {
  public:
    virtual PlayDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(PlayDelegate* scene) { delegate = scene; }

  protected:
    // Dims the screen behind the dialog, hides it and makes its focus.
    bool initDialog(PlayDelegate* scene);
    // The menu keys walk the focus and `back` answers the back keys; the focus joins the dialog.
    void listenToMenuKeys(std::function<void()> back);
    // Slides `panel` over `seconds` to the middle of the screen, fully shown, then calls `then`.
    static void slideToMiddle(engine::Node* panel, float seconds, std::function<void()> then);
    // Slides `panel` over `seconds` back above the screen, fading out, then calls `then`.
    static void slideAway(engine::Node* panel, float seconds, std::function<void()> then);
    // Above the screen, where a panel waits to slide in.
    static engine::Vec2 aboveScreen();
    static engine::Size visibleSize();

    engine::MenuFocus* focus = nullptr;

  private:
    PlayDelegate* delegate = nullptr;
};
