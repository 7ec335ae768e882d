/*
 * Keeps the process's one Java VM pointer and derives the rest from it: a lookup first gets the
 * calling thread's environment, then the class, then the method. Until setJavaVM has been called,
 * getEnv gives nullptr and lookups fail.
 */
#include "engine/jni/JniHelper.h"

namespace engine {

namespace {
JavaVM* javaVM = nullptr;
}

void JniHelper::setJavaVM(JavaVM* vm) {
    javaVM = vm;
}
JavaVM* JniHelper::getJavaVM() {
    return javaVM;
}

JNIEnv* JniHelper::getEnv() {
    if (!javaVM) return nullptr;
    void* env = nullptr;
    jint status = javaVM->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_EDETACHED &&
        javaVM->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
    // After a successful attach, status still holds JNI_EDETACHED from GetEnv, so both values mean
    // that env is usable.
    return status == JNI_OK || status == JNI_EDETACHED ? static_cast<JNIEnv*>(env) : nullptr;
}

void JniHelper::clearException(JNIEnv* env) {
    if (env && env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass classID = env->FindClass(className);
    if (!classID) {
        // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        env->ExceptionClear();
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (!methodID) {
        env->ExceptionClear();
        env->DeleteLocalRef(classID);
        return false;
    }
    // From here the caller owns the local class reference; the failure path above deletes it
    // itself.
    info = {env, classID, methodID};
    return true;
}

} // namespace engine
