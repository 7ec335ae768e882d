/*
 * Hides JNI types from callers: each call looks the method up afresh, runs it and releases the
 * class reference.
 */
#include "engine/jni/JavaActivity.h"

#include "engine/jni/JniHelper.h"

namespace engine::java {

bool hasVM() {
    return JniHelper::getJavaVM() != nullptr;
}

bool callStaticVoid(const char* className, const char* method) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, className, method, "()V")) return false;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    JniHelper::clearException(info.env);
    info.env->DeleteLocalRef(info.classID);
    // Also true when the Java method threw: only the lookup decides the result.
    return true;
}

} // namespace engine::java
