// The native entry of the Android library. SDL's activity, which AppActivity extends, loads
// the library, creates the surface and calls SDL_main on a thread of its own with the arguments
// the activity gives (where it unpacked the assets, where progress is kept). The loop, the
// touches, the back key and going to and coming back from the background then reach the game
// through SDL, as on the desktop.
#include "engine/jni/JniHelper.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Runner.h"
#include "game/GameApplication.h"

#include <SDL.h>

#include <string>
#include <vector>

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT int SDL_main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::CommandLine line = engine::parseCommandLine(args, "");
    if (line.action != engine::CommandLine::Action::Run) {
        SDL_Log("nimbolark: %s", line.error.c_str());
        return 2;
    }
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1"); // the scenes go back, not the activity
    GameApplication app;
    return engine::Runner::run(app, line.options);
}
}
