#pragma once
// A sound backend that tells a listener about every play that sounds (for the trace) and passes
// it on to a device backend, or to none in headless and muted runs. Without a device a play
// sounds when its file exists; a missing file is logged once, as a device would.
#include "engine/core/AudioEngine.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

class RecordingAudio : public AudioEngine::Backend {
  public:
    using Listener = std::function<void(const std::string& file)>;
    explicit RecordingAudio(Listener listener, AudioEngine::Backend* device = nullptr)
        : listener_(std::move(listener)), device_(device) {}

    // 0 when nothing sounds.
    unsigned play(const std::string& file, bool loop, float pitch, float pan, float gain) override;

  private:
    bool exists(const std::string& file);

    Listener listener_;
    AudioEngine::Backend* device_;
    std::map<std::string, bool> found_;
    unsigned lastHandle_ = 0;
};

} // namespace engine
