/*
 * Passes sound requests to the backend and keeps the music state that decides what to pass on.
 * asked_ is the track last requested and music_ the one the backend accepted; they differ when a
 * track could not start, and retryMusic works from that difference.
 */
#include "engine/core/AudioEngine.h"

#include "engine/core/Check.h"

namespace engine {

namespace {
AudioEngine::Backend* backend = nullptr;
}

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine* player = new AudioEngine(); // lives for the whole process
    return player;
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    // Without a backend or with effects turned off nothing is played, and 0 is returned.
    if (!backend || effectsVolume_ == 0) return 0;
    return backend->play(file, loop, pitch, pan, gain * effectsVolume_);
}

void AudioEngine::playMusic(const std::string& file) {
    ENGINE_CHECK(!file.empty(), "playMusic needs a file; stopMusic ends the music");
    // Noted before the early return, so a request made while the music is off or has no backend
    // can be retried.
    asked_ = file;
    if (!backend || file == music_ || musicVolume_ == 0) return;
    if (!backend->playMusic(file, musicGain())) {
        silenceMusic(); // what played before does not go on under a track that failed
        return;
    }
    music_ = file;
    // A track started during a pause must be held at once, since setMusicPaused acts only on a
    // change.
    if (paused_) backend->setMusicPaused(true);
}

void AudioEngine::stopMusic() {
    // Forgets the request too, or retryMusic would start the music again.
    asked_.clear();
    silenceMusic();
}

void AudioEngine::silenceMusic() {
    if (!backend || music_.empty()) return;
    backend->stopMusic();
    music_.clear();
}

void AudioEngine::retryMusic() {
    // Passes a copy, because playMusic takes a reference and assigns to asked_.
    if (!asked_.empty() && asked_ != music_) playMusic(std::string(asked_));
}

void AudioEngine::setMusicLevel(float level) {
    ENGINE_CHECK(level >= 0 && level <= 1, "setMusicLevel takes a level from 0 to 1");
    if (level == musicLevel_) return;
    musicLevel_ = level;
    if (backend && !music_.empty()) backend->setMusicVolume(musicGain());
}

void AudioEngine::setMusicPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (backend && !music_.empty()) backend->setMusicPaused(paused);
}

void AudioEngine::setVolumes(float music, float effects) {
    ENGINE_CHECK(music >= 0 && music <= 1 && effects >= 0 && effects <= 1,
                 "setVolumes takes volumes from 0 to 1");
    musicVolume_ = music;
    effectsVolume_ = effects;
    // The backend gets volume times level: 0.5 at a level of 0.4 plays at 0.2.
    if (backend && !music_.empty()) backend->setMusicVolume(musicGain());
}

void AudioEngine::update() {
    if (backend) backend->update();
}

void AudioEngine::setBackend(Backend* b) {
    backend = b;
    AudioEngine& player = *getInstance();
    player.music_.clear();
    player.asked_.clear();
    player.musicLevel_ = 1.0f;
    player.musicVolume_ = player.effectsVolume_ = 1.0f;
    player.paused_ = false;
}

} // namespace engine
