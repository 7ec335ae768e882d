#pragma once
// A sound backend that tells a listener about every play (for the trace) and passes it on to
// a device backend, or to none in headless and muted runs.
#include "engine/core/AudioEngine.h"

#include <functional>
#include <string>

namespace engine {

class RecordingAudio : public AudioEngine::Backend {
  public:
    using Listener = std::function<void(const std::string& file)>;
    explicit RecordingAudio(Listener listener, AudioEngine::Backend* device = nullptr)
        : listener_(std::move(listener)), device_(device) {}

    unsigned play(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        if (listener_) listener_(file);
        if (device_) return device_->play(file, loop, pitch, pan, gain);
        return ++lastHandle_;
    }

  private:
    Listener listener_;
    AudioEngine::Backend* device_;
    unsigned lastHandle_ = 0;
};

} // namespace engine
