#include "engine/platform/MixerAudio.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <utility>

namespace engine {

MixerAudio::~MixerAudio() {
    if (!open_) return;
    Mix_HaltMusic();
    dropNextMusic();
    if (music_) Mix_FreeMusic(music_);
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(channels);
    open_ = true;
    return true;
}

Mix_Chunk* MixerAudio::chunkFor(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    std::string path = FileUtils::instance().fullPathForName(file);
    Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (path.empty())
        log("ERROR: sound \"%s\": file not found", file.c_str());
    else if (!chunk)
        log("ERROR: sound \"%s\": %s", path.c_str(), Mix_GetError());
    chunks_[file] = chunk; // a failed file is not tried again
    return chunk;
}

// Pitch is not supported by SDL_mixer's channels; every effect plays at its own pitch.
unsigned MixerAudio::play(const std::string& file, bool loop, float /*pitch*/, float pan,
                          float gain) {
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0; // every channel busy
    Mix_Volume(channel, int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    // pan -1 is all left, 1 all right; the louder side stays at full level.
    float p = std::clamp(pan, -1.0f, 1.0f);
    auto left = Uint8(255 * std::min(1.0f, 1 - p));
    auto right = Uint8(255 * std::min(1.0f, 1 + p));
    Mix_SetPanning(channel, left, right);
    return unsigned(channel) + 1;
}

// ---------------------------------------------------------------- music

namespace {
int mixerVolume(float volume) {
    return int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
} // namespace

bool MixerAudio::playMusic(const std::string& file, float volume) {
    if (!open_) return false;
    std::string path = FileUtils::instance().fullPathForName(file);
    if (path.empty()) {
        log("ERROR: music \"%s\": file not found", file.c_str());
        return false;
    }
    Mix_Music* track = Mix_LoadMUS(path.c_str()); // opened for streaming, not decoded whole
    if (!track) {
        log("ERROR: music \"%s\": %s", path.c_str(), Mix_GetError());
        return false;
    }
    dropNextMusic();
    nextMusic_ = track;
    nextVolume_ = volume;
    if (Mix_PlayingMusic() && Mix_FadingMusic() != MIX_FADING_OUT) Mix_FadeOutMusic(musicFadeMs);
    update();
    return true;
}

void MixerAudio::stopMusic() {
    dropNextMusic();
    if (Mix_PlayingMusic() && Mix_FadingMusic() != MIX_FADING_OUT) Mix_FadeOutMusic(musicFadeMs);
}

// A track waiting to start takes the volume; the one fading out keeps its own.
void MixerAudio::setMusicVolume(float volume) {
    if (nextMusic_)
        nextVolume_ = volume;
    else
        Mix_VolumeMusic(mixerVolume(volume));
}

void MixerAudio::setMusicPaused(bool paused) {
    paused ? Mix_PauseMusic() : Mix_ResumeMusic();
}

// SDL_mixer would wait for a fade-out inside the call that starts the next track; here the next
// one starts at the first frame after it.
void MixerAudio::update() {
    if (!nextMusic_ || Mix_PlayingMusic()) return;
    if (music_) Mix_FreeMusic(music_);
    music_ = std::exchange(nextMusic_, nullptr);
    Mix_VolumeMusic(mixerVolume(nextVolume_));
    if (Mix_FadeInMusic(music_, -1, musicFadeMs) != 0) log("ERROR: music: %s", Mix_GetError());
}

void MixerAudio::dropNextMusic() {
    if (nextMusic_) Mix_FreeMusic(std::exchange(nextMusic_, nullptr));
}

} // namespace engine
