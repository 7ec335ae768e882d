// Builds without a Java development kit: there is never a VM to call.
#include "engine/jni/JavaActivity.h"

namespace engine::java {

bool hasVM() {
    return false;
}

bool callStaticVoid(const char*, const char*) {
    return false;
}

} // namespace engine::java
