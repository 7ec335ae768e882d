#pragma once
// One run of the application, frame by frame: replayed and live input, the main loop, the
// trace and the screenshots. The headless and the window loop both drive it.
#include "engine/core/Application.h"
#include "engine/platform/Replay.h"
#include "engine/platform/RunOptions.h"
#include "engine/platform/Trace.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Scene;
class FrameRenderer;

class Session {
  public:
    using PictureSource = std::function<FrameRenderer*(std::string& error)>;
    using StateProvider = std::function<std::string()>;

    Session(Application& app, const RunOptions& options) : app_(app), options_(options) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Reads the replay, opens the trace and recording files and starts tracing logs and
    // scene changes; false with `error` naming the file and the problem.
    bool open(std::string& error);
    void traceSound(const std::string& file) { trace_.sound(file); }
    void traceMusic(const std::string& file) { trace_.music(file); }
    void traceMusicVolume(float volume) { trace_.musicVolume(volume); }
    void traceMusicPaused(bool paused) { trace_.musicPaused(paused); }
    // Where screenshots are drawn.
    void setPictureSource(PictureSource source) { pictures_ = std::move(source); }
    void setStateProvider(StateProvider provider) { stateProvider_ = std::move(provider); }

    // How long a headless replay without a frame count runs on after its last line.
    static constexpr unsigned replayTailFrames = 600;

    // The application ended or the frames ran out.
    bool isOver() const;
    // Live input at the current frame: recorded, then dispatched.
    void input(InputEvent event);
    // One frame: its replay events, one main-loop step, the play state and the screenshots
    // asked for this frame. False (with `error` set) when a screenshot cannot be written.
    bool step(std::string& error);
    // Ends the run (after `error`, if set): the last-frame screenshot and the exit line.
    // Returns the exit status.
    int finish(std::string& error);

  private:
    void dispatch(const InputEvent& event);
    void traceScene(Scene* scene);
    bool screenshot(const std::string& file, std::string& error);

    Application& app_;
    const RunOptions& options_;
    Trace trace_;
    std::unique_ptr<ReplayRecorder> recorder_;
    std::vector<InputEvent> replay_;
    size_t nextReplay_ = 0;
    unsigned frame_ = 0;
    std::optional<unsigned> lastFrame_;
    const Scene* tracedScene_ = nullptr;
    PictureSource pictures_;
    StateProvider stateProvider_;
    bool inBackground_ = false;
    bool outOfFocus_ = false;
};

} // namespace engine
