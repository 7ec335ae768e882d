#pragma once
#include "engine/core/Layer.h"
#include "engine/core/MenuFocus.h"
#include "engine/core/Sprite.h"

class PlayScene;

// The overlay of the pause button: it stops and freezes play and slides down a panel that
// restarts the level, resumes, goes to the main menu or leaves. The pause keys, the back keys,
// a controller's Start and B resume; pressed while the panel slides in, once it has settled.
class PauseDialog : public engine::LayerColor {
  public:
    static PauseDialog* create(PlayScene* delegate);
    explicit PauseDialog(PlayScene* delegate);
    ~PauseDialog() override = default;
    bool init() override;
    virtual PlayScene* getDelegate() const { return delegate; }
    virtual void setDelegate(PlayScene* scene) { delegate = scene; }

    // Pauses play and slides the panel in; ignored while the panel slides, while play is off
    // (loading, a dying ghost) and once the attempt has ended.
    void show();
    // Slides the panel out, then resumes or restarts play; ignored while the panel slides, and
    // so are restart and resume.
    void hide();

    void callRestart(engine::Ref* sender);
    void callResume(engine::Ref* sender);
    void callBackScene(engine::Ref* sender);
    void callExit(engine::Ref* sender);

    void onKeyPressed(engine::KeyCode key) override;

  private:
    // The pause and back keys resume an open panel at rest, or once it settles.
    void resumeFromInput();
    void settle();
    void close();
    bool isSliding() const;
    // Open with the panel at rest.
    bool isSettled() const;

    bool resumePlay = false;
    PlayScene* delegate = nullptr;
    engine::Sprite* panel = nullptr;
    bool slidingIn = false;
    bool resumeWhenSettled = false;
    // Starts on "resume".
    engine::MenuFocus* focus = nullptr;
    engine::MenuItem* resumeButton = nullptr;
};
