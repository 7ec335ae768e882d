/*
 * Sends the effects through one helper, which reads the shared switch at each call, so the public
 * methods need no check of their own.
 */
#include "game/SoundGame.h"

engine::AudioEngine* audio = engine::AudioEngine::getInstance();

// Effects stay silent until other code turns this on; a change affects later calls only.
bool SoundGame::isSound = false;

namespace {
void play(const char* file) {
    if (SoundGame::isSound) audio->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
} // namespace

void SoundGame::playClick() {
    play("res/sound/click.mp3");
}
void SoundGame::playGhostDeath() {
    play("res/sound/death.mp3");
}
void SoundGame::playFinish() {
    play("res/sound/finish.mp3");
}
void SoundGame::playCoin() {
    play("res/sound/coin.mp3");
}
void SoundGame::playMonsterDeath() {
    play("res/sound/killMonster.wav");
}
void SoundGame::playSkill() {
    play("res/sound/getSkill.wav");
}
void SoundGame::playJump() {
    play("res/sound/up.mp3");
}
void SoundGame::playFire() {
    play("res/sound/fire.mp3");
}
void SoundGame::playCheckPoint() {
    play("res/sound/checkpoint.mp3");
}
