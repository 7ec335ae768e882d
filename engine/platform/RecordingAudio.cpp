/*
 * Passes each request to the device first, then records the music's state, then tells the
 * listeners, so a refused sound or track is not reported. Without a device, a file check decides
 * the answer. The kept track, volume and pause let attachDevice start a late device where the
 * music stands.
 */
#include "engine/platform/RecordingAudio.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

unsigned RecordingAudio::play(const std::string& file, bool loop, float pitch, float pan,
                              float gain) {
    unsigned handle = 0;
    if (device_)
        handle = device_->play(file, loop, pitch, pan, gain);
    else if (exists(file, "sound"))
        handle = ++lastHandle_;
    // Handle 0 means nothing sounded, so nothing is reported; calling an empty std::function would
    // throw.
    if (handle && listener_) listener_(file);
    return handle;
}

bool RecordingAudio::playMusic(const std::string& file, float volume) {
    bool plays = device_ ? device_->playMusic(file, volume) : exists(file, "music");
    if (!plays) return false;
    track_ = file, volume_ = volume;
    if (music_.track) music_.track(file);
    return true;
}

void RecordingAudio::stopMusic() {
    if (device_) device_->stopMusic();
    track_.clear();
    if (music_.track) music_.track("");
}

void RecordingAudio::setMusicVolume(float volume) {
    if (device_) device_->setMusicVolume(volume);
    volume_ = volume;
    if (music_.volume) music_.volume(volume);
}

void RecordingAudio::setMusicPaused(bool paused) {
    if (device_) device_->setMusicPaused(paused);
    paused_ = paused;
    if (music_.paused) music_.paused(paused);
}

void RecordingAudio::attachDevice(AudioEngine::Backend* device) {
    device_ = device;
    if (!device_ || track_.empty()) return;
    // Goes to the device directly, not through playMusic, so the listeners do not hear of the same
    // track twice.
    device_->playMusic(track_, volume_);
    if (paused_) device_->setMusicPaused(true);
}

void RecordingAudio::update() {
    if (device_) device_->update();
}

bool RecordingAudio::exists(const std::string& file, const char* kind) {
    // Both answers are kept, so a repeated request neither asks FileUtils nor logs again.
    auto it = found_.find(file);
    if (it != found_.end()) return it->second;
    bool found = FileUtils::instance().exists(file);
    if (!found) logError("%s \"%s\": file not found", kind, file.c_str());
    found_[file] = found;
    return found;
}

} // namespace engine
