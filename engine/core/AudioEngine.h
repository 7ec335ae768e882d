#pragma once
// The sound-effect player. The platform sets the real one (a sound device, or a recorder in
// headless runs); until then plays go to a silent player. The game obtains it once, at start.
#include <string>

namespace engine {

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;
    // The process-wide player; it forwards to the backend the platform sets.
    static AudioEngine* getInstance();

    // Plays an effect file (loaded on first use and kept). Returns an effect handle.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);

    class Backend {
      public:
        virtual ~Backend() = default;
        virtual unsigned play(const std::string& file, bool loop, float pitch, float pan,
                              float gain) = 0;
    };
    // The player does not own the backend; nullptr makes it silent.
    static void setBackend(Backend* backend);

  private:
    AudioEngine() = default;
};

} // namespace engine
