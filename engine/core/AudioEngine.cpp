#include "engine/core/AudioEngine.h"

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
    return backend ? backend->play(file, loop, pitch, pan, gain) : 0;
}

void AudioEngine::setBackend(Backend* b) {
    backend = b;
}

} // namespace engine
