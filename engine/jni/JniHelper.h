#pragma once
// Calls into the Java side of the app through the Java native interface. The platform's entry
// hands over the Java VM; without one (the desktop) every lookup fails.
#include <jni.h>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr; // a local reference: the caller deletes it
    jmethodID methodID = nullptr;
};

class JniHelper {
  public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread when needed; nullptr without a VM.
    static JNIEnv* getEnv();
    // Looks up a static method ("()V" style signature) on a class given by its slash-separated
    // path. On failure nothing is left pending in Java and false is returned.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);
    // Clears a pending Java exception (after a call), describing it on the Java side's stderr.
    static void clearException(JNIEnv* env);
};

} // namespace engine
