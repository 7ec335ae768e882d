#pragma once
// Sound on the sound device through SDL_mixer. Each effect file is loaded on its first play and
// kept; every play takes a free channel of its own. Music streams from its file on SDL_mixer's
// music channel; a new track waits for the one before to fade out, then fades in.
#include "engine/core/AudioEngine.h"

#include <map>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

struct MixerLibrary;

class MixerAudio : public AudioEngine::Backend {
  public:
    static constexpr int channels = 32;
    static constexpr int musicFadeMs = 500; // out, and again in
    MixerAudio() = default;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;
    ~MixerAudio() override;

    // Opens the device; false (with `error` set) when there is none.
    bool open(std::string& error);
    unsigned play(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    bool playMusic(const std::string& file, float volume) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void setMusicPaused(bool paused) override;
    void update() override;

  private:
    Mix_Chunk* chunkFor(const std::string& file);
    void dropNextMusic();

    const MixerLibrary* mix_ = nullptr;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_; // nullptr: the file could not be loaded
    Mix_Music* music_ = nullptr;               // playing, or fading out
    Mix_Music* nextMusic_ = nullptr;           // to start once music_ has faded out
    float nextVolume_ = 1.0f;
};

} // namespace engine
