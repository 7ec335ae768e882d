/*
 * Holds the process-wide state behind the application object: the registered instance, the surface
 * attributes and the URL opener. The attributes and the opener are independent of the instance, so
 * they can be set before it exists and they outlast it.
 */
#include "engine/core/Application.h"

#include "engine/core/Check.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
Application* current = nullptr;
GLContextAttrs contextAttrs;
std::function<bool(const std::string&)> urlOpener;
} // namespace

Application::Application() {
    ENGINE_CHECK(!current, "a second application was made while one exists");
    current = this;
}

Application::~Application() {
    // Only the registered object clears the pointer.
    if (current == this) current = nullptr;
}

Application* Application::getInstance() {
    return current;
}
void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs = attrs;
}
GLContextAttrs Application::getGLContextAttrs() {
    return contextAttrs;
}

bool Application::openURL(const std::string& url) {
    if (urlOpener) return urlOpener(url);
    log("OPEN URL %s (no browser in this run)", url.c_str());
    return false;
}

void Application::setUrlOpener(std::function<bool(const std::string&)> opener) {
    urlOpener = std::move(opener);
}

} // namespace engine
