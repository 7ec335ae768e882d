#pragma once
// Runs an application as the command line asks: a window with sound, or headless, with
// replayed or recorded input, a trace and screenshots.
//
//   engine::RunOptions options = engine::parseCommandLine(args, save).options;
//   return engine::Runner::run(app, options);
#include "engine/core/Application.h"
#include "engine/platform/RunOptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// A run driven one pass at a time by a host that owns the loop (a browser, frame by frame).
class RunInProgress {
  public:
    virtual ~RunInProgress() = default;
    // The frames due now; false once the run is over.
    virtual bool pass() = 0;
    // Ends the run: its exit status, as Runner::run returns it.
    virtual int finish() = 0;
};

class Runner {
  public:
    // The exit status: 0 when the application ended or the frames ran out; otherwise 1, after
    // a one-line reason on standard error.
    static int run(Application& app, const RunOptions& options);
    // The same run, passes left to the caller: `app` must outlive it.
    static std::unique_ptr<RunInProgress> begin(Application& app, const RunOptions& options);
    // The options of the current run, for the application to read (e.g. startLevel).
    static const RunOptions& options();
    // Where the window stood when the last window run ended; nothing after headless runs.
    static std::optional<WindowPlacement> windowPlacement();
    // Called after every frame; a JSON object text becomes that frame's "play" trace line,
    // "" writes none.
    static void setPlayStateProvider(std::function<std::string()> provider);
};

} // namespace engine
