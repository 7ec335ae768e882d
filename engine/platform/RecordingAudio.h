#pragma once
// A sound backend that tells listeners about every play that sounds and every change of music
// (for the trace) and passes it on to a device backend, or to none in headless and muted runs.
// Without a device a file sounds when it exists; a missing file is logged once, as a device
// would.
#include "engine/core/AudioEngine.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

class RecordingAudio : public AudioEngine::Backend {
  public:
    using Listener = std::function<void(const std::string& file)>;
    struct MusicListeners {
        Listener track; // the file of each track that starts, "" when the music stops
        std::function<void(float volume)> volume;
        std::function<void(bool paused)> paused;
    };
    explicit RecordingAudio(Listener listener, AudioEngine::Backend* device = nullptr)
        : listener_(std::move(listener)), device_(device) {}

    void listenToMusic(MusicListeners listeners) { music_ = std::move(listeners); }
    // A device that opens once the run is under way: it takes up the music as it stands.
    void attachDevice(AudioEngine::Backend* device);

    // 0 when nothing sounds.
    unsigned play(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    bool playMusic(const std::string& file, float volume) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void setMusicPaused(bool paused) override;
    void update() override;

  private:
    bool exists(const std::string& file, const char* kind);

    Listener listener_;
    MusicListeners music_;
    AudioEngine::Backend* device_;
    // The music as it stands, for a device attached later.
    std::string track_;
    float volume_ = 1;
    bool paused_ = false;
    std::map<std::string, bool> found_;
    unsigned lastHandle_ = 0;
};

} // namespace engine
