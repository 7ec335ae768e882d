#pragma once
// Where the game is shown: a window, or an off-screen surface in headless runs. The core knows
// only its size in pixels and its title; the platform makes the real one.
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

#include <functional>
#include <string>

namespace engine {

class View : public Ref {
  public:
    // Makes a view through the platform's factory (a plain 800x480 view when none is set).
    static View* createWithTitle(const std::string& title);
    using Factory = std::function<View*(const std::string& title)>;
    static void setFactory(Factory factory);

    bool init(const std::string& title, Size frameSize);
    const std::string& getTitle() const { return title_; }
    // Size in pixels; the platform updates it when the window changes.
    Size getFrameSize() const { return frameSize_; }
    virtual void setFrameSize(const Size& size) { frameSize_ = size; }

  private:
    std::string title_;
    Size frameSize_;
};

} // namespace engine
