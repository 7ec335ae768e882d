#pragma once
// The application object the engine drives through the app's life. There is one; it registers
// itself when constructed.
#include <functional>
#include <string>

namespace engine {

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    static Application* getInstance();

    // Called before the view is made, to set the drawing-surface attributes.
    virtual void initGLContextAttrs() {}
    // Called before the display starts (tens of milliseconds): a time to begin loading what the
    // first scene will show on other threads.
    virtual void applicationWillLaunch() {}
    // Called once when the engine is ready.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Opens a web page in the user's browser through the platform's opener. Without one (tests,
    // headless runs) the request is only logged. Returns whether a page was opened.
    static bool openURL(const std::string& url);
    static void setUrlOpener(std::function<bool(const std::string&)> opener);
};

} // namespace engine
