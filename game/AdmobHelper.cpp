#include "game/AdmobHelper.h"

#include "engine/core/Application.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/jni/JniHelper.h"

#include <sstream>

using namespace engine;

const char* AppActivityClassName = "org/nimbolark/game/AppActivity";

namespace {
// The desktop's pages for the link requests, by Java method name, from the shipped settings.
std::string desktopPageFor(const std::string& method) {
    auto settings = FileUtils::instance().readText("res/config/links.cfg");
    std::istringstream lines(settings.value_or(""));
    for (std::string line; std::getline(lines, line);) {
        auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        std::string page = line.substr(eq + 1);
        // Only web pages: the opener must never be handed a program or a local file.
        if (line.substr(0, eq) == method && page.rfind("https://", 0) == 0) return page;
    }
    return {};
}

void callActivity(const char* method, bool opensPage) {
    if (!JniHelper::getJavaVM()) {
        std::string page = opensPage ? desktopPageFor(method) : std::string();
        if (page.empty())
            log("ADMOB %s: no Java activity on this platform", method);
        else
            Application::openURL(page);
        return;
    }
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, AppActivityClassName, method, "()V")) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    JniHelper::clearException(info.env);
    info.env->DeleteLocalRef(info.classID);
}
} // namespace

void AdmobHelper::loadAd() {
    callActivity("loadInterstital", false);
}
void AdmobHelper::showAd() {
    callActivity("showInterstital", false);
}
void AdmobHelper::showRateApp() {
    callActivity("showRateApp", true);
}
void AdmobHelper::showMoreApps() {
    callActivity("showMoreApps", true);
}
void AdmobHelper::showFacebook() {
    callActivity("showFacebook", true);
}
void AdmobHelper::showTwister() {
    callActivity("showTwsiter", true);
}
