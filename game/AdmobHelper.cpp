#include "game/AdmobHelper.h"

#include "engine/core/Application.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/jni/JavaActivity.h"

#include <algorithm>
#include <cctype>
#include <sstream>

using namespace engine;

const char* AppActivityClassName = "org/nimbolark/game/AppActivity";

namespace {
constexpr const char* linksFile = "res/config/links.cfg";

bool isHostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// Whether `url` is an https address with a host (and at most a port), in printable ASCII with
// no spaces: the opener must never be handed a program, a local file or extra arguments.
bool isWebPage(const std::string& url) {
    const std::string scheme = "https://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    if (!std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7f; }))
        return false;
    std::string authority =
        url.substr(scheme.size(), url.find_first_of("/?#", scheme.size()) - scheme.size());
    std::string host = authority.substr(0, authority.find(':'));
    std::string port = authority.size() > host.size() ? authority.substr(host.size() + 1) : "1";
    return !host.empty() && host.front() != '.' && host.front() != '-' &&
           std::all_of(host.begin(), host.end(), isHostCharacter) && !port.empty() &&
           port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c));
           });
}

// The desktop's page for a link request, by Java method name, from the shipped settings; empty
// (with the line logged) when its address is no web page.
std::string desktopPageFor(const std::string& method) {
    auto settings = FileUtils::instance().readText(linksFile);
    std::istringstream lines(settings.value_or(""));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        if (line.substr(0, eq) != method) continue;
        std::string page = line.substr(eq + 1);
        if (isWebPage(page)) return page;
        log("ERROR: %s:%d: the page for %s is no https address with a host; not opened", linksFile,
            number, method.c_str());
        return {};
    }
    return {};
}

void callActivity(const char* method, bool opensPage) {
    if (!java::hasVM()) {
        std::string page = opensPage ? desktopPageFor(method) : std::string();
        if (page.empty())
            log("ADMOB %s: no Java activity on this platform", method);
        else
            Application::openURL(page);
        return;
    }
    java::callStaticVoid(AppActivityClassName, method);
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
