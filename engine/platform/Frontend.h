#pragma once
// Where a run is shown and how its frames are paced: a window in real time, or headless as
// fast as the machine allows.
#include "engine/platform/RunOptions.h"
#include "engine/platform/Session.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class Frontend {
  public:
    virtual ~Frontend() = default;
    // Before the application starts: makes the views it asks for.
    virtual bool open(const RunOptions& options, std::string& error) = 0;
    // After it started: takes its view; false with `error` when there is none.
    virtual bool begin(Session& session, std::string& error) = 0;
    // One pass of the run: the frames that are due, paced as the frontend paces them. False
    // once the session is over, the window closed or `error` is set.
    virtual bool pass(std::string& error) = 0;
    // Whether a frame has been shown yet (where frames are shown at all).
    virtual bool hasShownAFrame() const { return true; }
    // After the last pass.
    virtual void end() {}
};

std::unique_ptr<Frontend> makeHeadlessFrontend();
std::unique_ptr<Frontend> makeWindowFrontend();
// Where the last window run's window stood when it closed.
std::optional<WindowPlacement>& lastPlacement();

} // namespace engine
