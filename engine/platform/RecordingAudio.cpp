#include "engine/platform/RecordingAudio.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {

unsigned RecordingAudio::play(const std::string& file, bool loop, float pitch, float pan,
                              float gain) {
    unsigned handle = 0;
    if (device_)
        handle = device_->play(file, loop, pitch, pan, gain);
    else if (exists(file))
        handle = ++lastHandle_;
    if (handle && listener_) listener_(file);
    return handle;
}

bool RecordingAudio::exists(const std::string& file) {
    auto it = found_.find(file);
    if (it != found_.end()) return it->second;
    bool found = FileUtils::instance().exists(file);
    if (!found) log("ERROR: sound \"%s\": file not found", file.c_str());
    found_[file] = found;
    return found;
}

} // namespace engine
