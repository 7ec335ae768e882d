#pragma once
#include "engine/core/AudioEngine.h"

// The sound-effect player, taken once at start-up.
extern engine::AudioEngine* audio;

// The game's sound effects, each played once when the sound switch is on.
class SoundGame {
  public:
    SoundGame() = delete;
    static bool isSound;

    static void playClick();
    static void playGhostDeath();
    static void playFinish();
    static void playCoin();
    static void playMonsterDeath();
    static void playSkill();
    static void playJump();
    static void playFire();
    static void playCheckPoint(); // kept with its sound, but nothing plays it
};
