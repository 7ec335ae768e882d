#include "engine/platform/MixerAudio.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/platform/MixerLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace engine {

MixerAudio::~MixerAudio() {
    if (!open_) return;
    mix_->HaltMusic();
    dropNextMusic();
    if (music_) mix_->FreeMusic(music_);
    mix_->HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        mix_->FreeChunk(chunk);
    mix_->CloseAudio();
    mix_->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::open(std::string& error) {
    mix_ = MixerLibrary::load(error);
    if (!mix_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    mix_->Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        mix_->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix_->AllocateChannels(channels);
    open_ = true;
    return true;
}

Mix_Chunk* MixerAudio::chunkFor(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    std::string path = FileUtils::instance().fullPathForName(file);
    Mix_Chunk* chunk =
        path.empty() ? nullptr : mix_->LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (path.empty())
        logError("sound \"%s\": file not found", file.c_str());
    else if (!chunk)
        logError("sound \"%s\": %s", path.c_str(), Mix_GetError());
    chunks_[file] = chunk; // a failed file is not tried again
    return chunk;
}

// Pitch is not supported by SDL_mixer's channels; every effect plays at its own pitch.
unsigned MixerAudio::play(const std::string& file, bool loop, float /*pitch*/, float pan,
                          float gain) {
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return 0;
    int channel = mix_->PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (channel < 0) return 0; // every channel busy
    mix_->Volume(channel, int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    // pan -1 is all left, 1 all right; the louder side stays at full level.
    float p = std::clamp(pan, -1.0f, 1.0f);
    auto left = Uint8(255 * std::min(1.0f, 1 - p));
    auto right = Uint8(255 * std::min(1.0f, 1 + p));
    mix_->SetPanning(channel, left, right);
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
        logError("music \"%s\": file not found", file.c_str());
        return false;
    }
    Mix_Music* track = mix_->LoadMUS(path.c_str()); // opened for streaming, not decoded whole
    if (!track) {
        logError("music \"%s\": %s", path.c_str(), Mix_GetError());
        return false;
    }
    dropNextMusic();
    nextMusic_ = track;
    nextVolume_ = volume;
    if (mix_->PlayingMusic() && mix_->FadingMusic() != MIX_FADING_OUT)
        mix_->FadeOutMusic(musicFadeMs);
    update();
    return true;
}

void MixerAudio::stopMusic() {
    dropNextMusic();
    if (mix_->PlayingMusic() && mix_->FadingMusic() != MIX_FADING_OUT)
        mix_->FadeOutMusic(musicFadeMs);
}

// A track waiting to start takes the volume; the one fading out keeps its own.
void MixerAudio::setMusicVolume(float volume) {
    if (nextMusic_)
        nextVolume_ = volume;
    else
        mix_->VolumeMusic(mixerVolume(volume));
}

void MixerAudio::setMusicPaused(bool paused) {
    paused ? mix_->PauseMusic() : mix_->ResumeMusic();
}

// SDL_mixer would wait for a fade-out inside the call that starts the next track; here the next
// one starts at the first frame after it.
void MixerAudio::update() {
    if (!nextMusic_ || mix_->PlayingMusic()) return;
    if (music_) mix_->FreeMusic(music_);
    music_ = std::exchange(nextMusic_, nullptr);
    mix_->VolumeMusic(mixerVolume(nextVolume_));
    if (mix_->FadeInMusic(music_, -1, musicFadeMs) != 0) logError("music: %s", Mix_GetError());
}

void MixerAudio::dropNextMusic() {
    if (nextMusic_) mix_->FreeMusic(std::exchange(nextMusic_, nullptr));
}

} // namespace engine
