#pragma once
// Sound effects on the sound device through SDL_mixer. Each file is loaded on its first play
// and kept; every play takes a free channel of its own.
#include "engine/core/AudioEngine.h"

#include <map>
#include <string>

struct Mix_Chunk;

namespace engine {

class MixerAudio : public AudioEngine::Backend {
  public:
    static constexpr int channels = 32;
    MixerAudio() = default;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;
    ~MixerAudio() override;

    // Opens the device; false (with `error` set) when there is none.
    bool open(std::string& error);
    unsigned play(const std::string& file, bool loop, float pitch, float pan, float gain) override;

  private:
    Mix_Chunk* chunkFor(const std::string& file);

    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_; // nullptr: the file could not be loaded
};

} // namespace engine
