// The native entry of the Android library: the engine's Android glue calls it once, when the
// library starts, with the Java environment of the main thread.
#include "engine/jni/JniHelper.h"
#include "game/GameApplication.h"

#ifdef __ANDROID__
#include <android/log.h>
#define ENTRY_LOG(text) __android_log_print(ANDROID_LOG_DEBUG, "main", "%s", text)
#else
#include <cstdio>
#define ENTRY_LOG(text) std::fprintf(stderr, "D/main: %s\n", text)
#endif

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

JNIEXPORT void nimbolark_android_app_init(JNIEnv* /*env*/) {
    ENTRY_LOG("nimbolark_android_app_init");
    // Registers itself with the engine and lives as long as the process.
    new GameApplication();
}
}
