#pragma once
// The SDL_mixer functions the sound device calls. Where the build loads it at run time (the
// desktop), the library and the thirty-odd libraries its formats pull in are loaded only when
// sound starts, not at every launch; elsewhere it is linked in.
#include <SDL_mixer.h>

#include <string>

namespace engine {

// clang-format off
#define NIMBOLARK_MIXER_FUNCTIONS(X)                                                        \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels)                          \
    X(LoadWAV_RW) X(FreeChunk) X(PlayChannelTimed) X(HaltChannel) X(Volume) X(SetPanning)   \
    X(LoadMUS) X(FreeMusic) X(PlayingMusic) X(FadingMusic) X(FadeInMusic) X(FadeOutMusic)   \
    X(HaltMusic) X(VolumeMusic) X(PauseMusic) X(ResumeMusic)
// clang-format on

struct MixerLibrary {
#define NIMBOLARK_MIXER_POINTER(name) decltype(&Mix_##name) name;
    NIMBOLARK_MIXER_FUNCTIONS(NIMBOLARK_MIXER_POINTER)
#undef NIMBOLARK_MIXER_POINTER

    // The functions, the library loaded at the first call; nullptr, with `error` set, when it
    // cannot be loaded or lacks one of them.
    static const MixerLibrary* load(std::string& error);
};

} // namespace engine
