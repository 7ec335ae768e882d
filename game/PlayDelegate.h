#pragma once
// What the ghost and the play dialogs ask of the scene they play in. The play scene answers;
// they know it only through these calls.
namespace engine {
class Node;
}

class PlayDelegate {
  public:
    // The level's map, where effects are drawn; null between levels.
    virtual engine::Node* levelMap() const = 0;
    virtual int levelNumber() const = 0;
    // Lives left to continue with after a game over.
    virtual int livesLeft() const = 0;
    virtual int coinsCollected() const = 0;
    virtual int playSeconds() const = 0;
    // A designer's draft map is played: progress is not saved.
    virtual bool playsDraft() const = 0;
    virtual bool isPlayOn() const = 0;
    virtual bool isAttemptOver() const = 0;

    // Switches play on or off: touches, the play buttons, both timers and the monsters.
    virtual void setTouchEnabled(bool on) = 0;
    // Freezes the level behind a dialog (world, map actions and timers) or lets it go.
    virtual void freezeLevel(bool frozen) = 0;
    virtual void gameOver(bool died) = 0;
    virtual void reloadGame(int level) = 0;
    // After a game over: on from the checkpoint with a life fewer while one is left, else the
    // level again from its start.
    virtual void continueAfterGameOver() = 0;

  protected:
    ~PlayDelegate() = default;
};
