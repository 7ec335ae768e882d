#pragma once
#include "engine/core/Sprite.h"
#include "game/Kinds.h"

class PlayDelegate;

// The player character: a sprite with a dynamic 50 by 70 body, three timed skills and its own
// death sequence, which hands over to the play scene.
class Ghost : public engine::Sprite {
  public:
    static Ghost* create(PlayDelegate* scene);
    using engine::Sprite::init;
    bool init(PlayDelegate* scene);

    virtual PlayDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(PlayDelegate* scene) { delegate = scene; }

    // Puts the ghost into play at (x, y) with a fresh body, no skill and its running animation.
    void reload(float x, float y);
    // Starts the death sequence again if it is already running.
    void death();
    void playSkill(TypeOfSkill skill);
    bool isDying() const { return dying; }
    bool hasBody() const;

    void runFast(float dt);
    void runMagnet(float dt);
    void runNonstop(float dt);

    int speedMultiplier = 1;
    bool isMagnet = false;
    int fastTick = 0;
    int magnetTick = 0;
    int nonstopTick = 0;

  private:
    void stopSkills();
    // Starts a skill's timer, or restarts the count of one that runs; true when it ran.
    bool prolongs(void (Ghost::*timer)(float), int& tick);
    void leaveAfterImage(const engine::Color3B& color);

    PlayDelegate* delegate = nullptr;
    bool dying = false;
};

// The ghost of the latest play scene (one exists at a time).
extern Ghost* ghost;
