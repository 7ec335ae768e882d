/*
 * Runs AdmobHelper against a real Java VM started inside the test process and asks a Java class
 * how often each of its static methods was called. The fixture starts the VM on first use and
 * points the global AppActivityClassName at that class before each test. The tests then compare
 * counts taken before and after the requests. The counters outlive a single test, so the
 * comparisons are relative and do not depend on test order.
 */
#include "engine/core/Log.h"
#include "engine/jni/JniHelper.h"
#include "game/AdmobHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::JniHelper;

namespace {
// One Java VM for the whole program: a process can start only one.
JNIEnv* startJavaVM() {
    // The static initialiser runs once. A failed start therefore leaves a null pointer that later
    // calls return as well, without a second attempt.
    static JNIEnv* env = [] {
        static std::string classPath = std::string("-Djava.class.path=") + JNI_TEST_CLASSPATH;
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{JNI_VERSION_1_8, 2, options, JNI_FALSE};
        JavaVM* vm = nullptr;
        JNIEnv* e = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK)
            return (JNIEnv*)nullptr;
        JniHelper::setJavaVM(vm);
        return e;
    }();
    return env;
}

// Names the counting class itself, so the counts stay readable while AppActivityClassName points
// elsewhere.
int callsOf(JNIEnv* env, const char* method) {
    jclass counting = env->FindClass("nimbolark/test/CountingActivity");
    jmethodID callsOf = env->GetStaticMethodID(counting, "callsOf", "(Ljava/lang/String;)I");
    jstring name = env->NewStringUTF(method);
    int calls = env->CallStaticIntMethod(counting, callsOf, name);
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(counting);
    return calls;
}

struct Request {
    void (*call)();
    const char* javaMethod;
};

// JNI finds a method by its exact name, so these strings have to match the Java class letter for
// letter.
const Request requests[] = {
    {AdmobHelper::loadAd, "loadInterstital"},    {AdmobHelper::showAd, "showInterstital"},
    {AdmobHelper::showMoreApps, "showMoreApps"}, {AdmobHelper::showFacebook, "showFacebook"},
    {AdmobHelper::showTwister, "showTwsiter"},
};
} // namespace

class AdmobBridge : public ::testing::Test {
  protected:
    void SetUp() override {
        env = startJavaVM();
        // A fatal failure in SetUp makes gtest skip the test body, so no test uses a null env.
        ASSERT_NE(env, nullptr) << "could not start a Java VM";
        AppActivityClassName = "nimbolark/test/CountingActivity";
    }
    JNIEnv* env = nullptr;
};

TEST_F(AdmobBridge, EachRequestReachesItsStaticMethod) {
    for (const Request& r : requests) {
        int before = callsOf(env, r.javaMethod);
        r.call();
        EXPECT_EQ(callsOf(env, r.javaMethod), before + 1) << r.javaMethod;
        EXPECT_FALSE(env->ExceptionCheck());
    }
}

TEST_F(AdmobBridge, MissingMethodOrClassCallsNothingAndLeavesNoException) {
    AdmobHelper::showRateApp(); // the test class has no such method
    EXPECT_FALSE(env->ExceptionCheck());
    std::vector<int> before;
    for (const Request& r : requests)
        before.push_back(callsOf(env, r.javaMethod));
    AppActivityClassName = "no/such/Activity";
    for (const Request& r : requests) {
        r.call();
        EXPECT_FALSE(env->ExceptionCheck());
    }
    AppActivityClassName = "nimbolark/test/CountingActivity";
    for (size_t i = 0; i < std::size(requests); ++i)
        EXPECT_EQ(callsOf(env, requests[i].javaMethod), before[i]) << requests[i].javaMethod;
}
