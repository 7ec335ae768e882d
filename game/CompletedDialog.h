#pragma once
#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "game/SlidingDialog.h"

#include <optional>

// The overlay that ends every attempt. The completed face shows the stars, time and coins and
// saves the progress; the game-over face tells the lives left. Its play buttons slide the face
// away and then replay, go on, or continue at the checkpoint.
class CompletedDialog : public SlidingDialog {
  public:
    static CompletedDialog* create(PlayDelegate* delegate);
    using SlidingDialog::init;
    bool init(PlayDelegate* delegate);

    // Opens the face chosen by `isGameOver`; `stars` (at most 3) lights that many stars. The
    // last argument has no effect. Ignored while the dialog is already up: an attempt ends once.
    void show(bool isGameOver, int nextLevelNumber, int stars, bool flag);
    // The completed face shows the level's best time, marked when this attempt set it; nothing
    // without one.
    void showBest(std::optional<int> bestTicks, bool isNew);
    // Slides the face away, then runs that face's close step.
    void hide();

    void backScene(engine::Ref* sender);
    void resume(engine::Ref* sender);
    void nextLevel(engine::Ref* sender);

  private:
    void buildCompletedFace();
    void buildGameOverFace(const engine::Size& visible);
    void showCompletedFace(int stars);
    // The unlocked level, the coin total and the best stars; a draft map saves nothing.
    void saveProgress(int coins, int stars) const;
    void showGameOverFace();
    void lightStars(int stars);
    // While lives remain the play button continues, and shows it.
    void showContinueOrPlayAgain(bool continues);
    void closeGameOver();
    void closeCompleted();
    engine::Node* gameOverFace() const;
    engine::Node* shownFace() const;
    // The buttons answer only while the face rests: not while it slides in or away.
    bool isFaceMoving() const;

    bool replayLevel = false;
    int nextLevelNumber = 0;
    bool isGameOver = false;
    engine::Label* timeText = nullptr;
    engine::Label* coinText = nullptr;
    engine::Label* bestText = nullptr;
    engine::Sprite* box = nullptr;
    engine::RefVector<engine::Sprite> starSprites;
    // The focus starts on "next" and on "continue" / "play again".
    engine::MenuItem* nextButton = nullptr;
    engine::MenuItemSprite* againButton = nullptr;
};
