/*
 * Fills a table of SDL_mixer function pointers, either by looking them up in a library opened at
 * run time or by taking their linked addresses. Both ways expand the list that also declares the
 * fields.
 */
#include "engine/platform/MixerLibrary.h"

#ifdef NIMBOLARK_MIXER_AT_RUN_TIME
#include <dlfcn.h>
#endif

namespace engine {

#ifdef NIMBOLARK_MIXER_AT_RUN_TIME
namespace {
constexpr const char* libraryName = "libSDL2_mixer-2.0.so.0";

bool loadFunctions(MixerLibrary& mixer, std::string& error) {
    // Kept loaded for the rest of the process: its audio thread may outlive any owner.
    void* library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = dlerror();
        return false;
    }
#define NIMBOLARK_MIXER_LOOKUP(name)                                                               \
    mixer.name = reinterpret_cast<decltype(mixer.name)>(dlsym(library, "Mix_" #name));             \
    if (!mixer.name) {                                                                             \
        error = std::string(libraryName) + " has no Mix_" #name;                                   \
        return false;                                                                              \
    }
    // One lookup for each listed function; the first missing one ends the load with its name in
    // the error.
    NIMBOLARK_MIXER_FUNCTIONS(NIMBOLARK_MIXER_LOOKUP)
#undef NIMBOLARK_MIXER_LOOKUP
    return true;
}
} // namespace

const MixerLibrary* MixerLibrary::load(std::string& error) {
    static MixerLibrary mixer;
    static std::string failure;
    // Runs once, at the first call. A failure is kept as well, so later calls report it again
    // without another try.
    static bool loaded = loadFunctions(mixer, failure);
    if (!loaded) error = failure;
    return loaded ? &mixer : nullptr;
}
#else
const MixerLibrary* MixerLibrary::load(std::string&) {
#define NIMBOLARK_MIXER_ADDRESS(name) &Mix_##name,
    // Filled by position, which fits because the same list declared the fields in this order.
    static const MixerLibrary mixer{NIMBOLARK_MIXER_FUNCTIONS(NIMBOLARK_MIXER_ADDRESS)};
#undef NIMBOLARK_MIXER_ADDRESS
    return &mixer;
}
#endif

} // namespace engine
