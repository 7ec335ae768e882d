/*
 * Runs the game frame by frame and ties what is recorded, replayed, traced or pictured to one
 * counter, frame_. After open(), each step() hands out the replayed events due, runs the
 * director's main loop, takes the screenshots due and moves the counter on. Live events come in
 * through input(), which stamps and records them; replayed ones skip it, and both end in
 * dispatch(). finish() takes the last picture and turns the outcome into an exit status. Failures
 * travel in the caller's `error` string, where an empty string means that all went well.
 */
#include "engine/platform/Session.h"

#include "engine/core/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/PngWriter.h"
#include "engine/core/Texture.h"
#include "engine/core/TransitionFade.h"
#include "engine/platform/FrameRenderer.h"
#include "engine/platform/SdlControllers.h"

#include <SDL.h>

#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <typeinfo>
#include <unistd.h>

namespace engine {

namespace {

// Gives the part after the last "::", so a node of class game::TitleLayer is called "TitleLayer".
// If demangling fails, the mangled name is used instead; `readable` is then null, which std::free
// accepts.
std::string demangledClassName(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 ? readable : mangled;
    std::free(readable);
    size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// Touches and keys, as opposed to the application's own comings and goings.
bool isPlayerInput(InputEvent::Kind kind) {
    // FocusLost counts as player input here, so it is dropped in the background. FocusGained is
    // let through, or outOfFocus_ could stay set after the player has come back.
    return kind != InputEvent::Kind::Background && kind != InputEvent::Kind::Foreground &&
           kind != InputEvent::Kind::FocusGained;
}

// A fade between scenes stands for the scene it leads to.
Scene* shownScene(Scene* scene) {
    auto* fade = dynamic_cast<TransitionFade*>(scene);
    return fade ? fade->getInScene() : scene;
}

// Whether the PNG file at `path` decodes to a picture of the surface's size.
bool readsBack(const std::string& path, const SDL_Surface* surface) {
    // Decoding the whole file is the real test; beyond that only the size is compared, not the
    // pixels. A file that does not decode gives null, which SDL_FreeSurface accepts.
    SDL_Surface* back = decodeImage(path).surface;
    bool same = back && back->w == surface->w && back->h == surface->h;
    SDL_FreeSurface(back);
    return same;
}

// Writes a picture as a PNG file: into a file beside it, read back, then renamed into place, so
// a full disk never leaves a cut or empty picture under the name. False with `error` set.
bool savePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    // `error` must be empty on entry, because it alone decides at the end whether the part file is
    // removed and what is returned. The filesystem calls take an error_code so that they report
    // failures instead of throwing.
    std::error_code ec;
    if (!surface) {
        error = "no picture to save";
        return false;
    }
    // Renaming over a device or another special file would replace it with a picture, so only a
    // new name or an ordinary file is accepted.
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
        error = "not a regular file";
        return false;
    }
    // The process id keeps two running games from writing to the same part file: process 4321
    // saving shot.png writes shot.png.part-4321. Being in the same directory, the file can be
    // renamed without copying.
    std::string part = path + ".part-" + std::to_string(getpid());
    bool written = writePng(surface, part, error);
    if (written && !readsBack(part, surface)) {
        error = "the written picture does not read back (is the disk full?)";
    } else if (written) {
        fs::rename(part, path, ec);
        if (ec) error = ec.message();
    }
    if (!error.empty()) fs::remove(part, ec);
    return error.empty();
}

// The name a trace gives a scene: its own name, else the class of its first child, else
// "Scene".
std::string sceneTraceName(const Scene* scene) {
    if (!scene->getName().empty()) return scene->getName();
    if (!scene->getChildren().empty()) return demangledClassName(*scene->getChildren().front());
    return "Scene";
}

} // namespace

Session::~Session() {
    // Both callbacks hold `this` and are kept outside the session, so they must be cleared before
    // it goes.
    setLogSink({});
    Director::instance().setSceneChangeListener({});
}

bool Session::open(std::string& error) {
    if (!options_.replayFile.empty()) {
        auto events = readReplayFile(options_.replayFile, error);
        if (!events) return false;
        replay_ = std::move(*events);
    }
    // A frame count given in the options wins. Without one, a headless replay ends
    // replayTailFrames after its last event: if that event is at frame 200, at 200 +
    // replayTailFrames. An empty replay runs just the tail. In other cases there is no limit, and
    // the run lasts until the director ends.
    lastFrame_ = options_.frames;
    if (!lastFrame_ && options_.headless && !options_.replayFile.empty())
        lastFrame_ = (replay_.empty() ? 0 : replay_.back().frame) + replayTailFrames;
    if (!options_.traceFile.empty() && !trace_.open(options_.traceFile)) {
        error = options_.traceFile + ": cannot write the trace file";
        return false;
    }
    if (!options_.recordFile.empty()) {
        recorder_ = std::make_unique<ReplayRecorder>();
        if (!recorder_->open(options_.recordFile)) {
            error = options_.recordFile + ": cannot write the replay file";
            return false;
        }
    }
    // The callbacks are set last, when nothing more can fail, so a failed open() leaves none
    // behind.
    setLogSink([this](const std::string& line) { trace_.log(line); });
    Director::instance().setSceneChangeListener([this](Scene* scene) { traceScene(scene); });
    return true;
}

bool Session::isOver() const {
    // The limit is a count of frames: with lastFrame_ at 3, the step at frame 2 is the last one to
    // run.
    return Director::instance().isEnded() || (lastFrame_ && frame_ >= *lastFrame_);
}

void Session::input(InputEvent event) {
    // step() has already moved frame_ on, so an event that arrives after the step for frame 9 is
    // stamped 10. A replay then hands it out at the start of step 10, at the same point in the
    // game. It is recorded even if dispatch() drops it, as the replay will drop it too.
    event.frame = frame_;
    if (recorder_) recorder_->record(event);
    dispatch(event);
}

void Session::dispatch(const InputEvent& event) {
    if (inBackground_ && isPlayerInput(event.kind)) return; // no scene hears the player there
    auto& events = EventDispatcher::instance();
    Vec2 view = Director::instance().convertToUI(event.location);
    switch (event.kind) {
    case InputEvent::Kind::TouchBegin:
        events.touchBegan(event.id, view);
        break;
    case InputEvent::Kind::TouchMove:
        events.touchMoved(event.id, view);
        break;
    case InputEvent::Kind::TouchEnd:
        events.touchEnded(event.id, view);
        break;
    case InputEvent::Kind::PointerMove:
        events.pointerMoved(view);
        break;
    case InputEvent::Kind::KeyRelease:
    case InputEvent::Kind::KeyUp:
        events.keyReleased(KeyCode(event.id));
        break;
    case InputEvent::Kind::KeyDown:
        events.keyPressed(KeyCode(event.id));
        break;
    case InputEvent::Kind::PadDown:
        events.controllerButtonPressed(ControllerButton(event.id));
        break;
    case InputEvent::Kind::PadUp:
        events.controllerButtonReleased(ControllerButton(event.id));
        break;
    case InputEvent::Kind::PadAxis:
        events.controllerAxisMoved(ControllerAxis(event.id), axisPosition(event.value));
        break;
    case InputEvent::Kind::FocusLost:
        outOfFocus_ = true;
        events.focusLost();
        break;
    case InputEvent::Kind::FocusGained:
        outOfFocus_ = false;
        break;
    case InputEvent::Kind::Background:
        inBackground_ = true;
        events.touchesCancelled(); // their ends will not come through
        app_.applicationDidEnterBackground();
        break;
    // Coming back does not always start the music again: the call after the switch keeps it paused
    // until both inBackground_ and outOfFocus_ are false.
    case InputEvent::Kind::Foreground:
        inBackground_ = false;
        app_.applicationWillEnterForeground();
        break;
    }
    // The music waits while the player is away.
    AudioEngine::getInstance()->setMusicPaused(inBackground_ || outOfFocus_);
}

void Session::traceScene(Scene* scene) {
    Scene* shown = shownScene(scene);
    // A fade to a scene and then the scene itself both resolve to the same pointer, so the scene
    // is traced once, when its fade begins.
    if (shown == tracedScene_) return; // the end of a fade shows the scene it announced
    tracedScene_ = shown;
    trace_.scene(sceneTraceName(shown));
}

bool Session::step(std::string& error) {
    trace_.setFrame(frame_);
    // The list must be in frame order, since the loop stops at the first event that is not for
    // this frame. dispatch() is called directly, so replayed events keep their own frame and are
    // not recorded again.
    for (; nextReplay_ < replay_.size() && replay_[nextReplay_].frame == frame_; ++nextReplay_)
        dispatch(replay_[nextReplay_]);
    // Input comes before the main loop, so the scene reacts to it in the same frame; the state and
    // the screenshots below then show the result.
    Director::instance().mainLoop();
    if (stateProvider_) {
        std::string state = stateProvider_();
        if (!state.empty()) trace_.play(state);
    }
    for (const ScreenshotRequest& shot : options_.screenshotsAt)
        if (shot.frame == frame_ && !screenshot(shot.file, error)) return false;
    // The trace moves on together with the counter, so lines logged between two steps carry the
    // number of the coming frame.
    trace_.setFrame(++frame_);
    if (recorder_ && recorder_->failed()) {
        error = options_.recordFile + ": cannot write the replay file (is the disk full?)";
        return false;
    }
    if (!trace_.failed()) return true;
    error = options_.traceFile + ": cannot write the trace file (is the disk full?)";
    return false;
}

int Session::finish(std::string& error) {
    // The first error is the one reported: each later check runs only while `error` is still
    // empty.
    if (error.empty() && !options_.screenshotFile.empty())
        screenshot(options_.screenshotFile, error);
    // By now frame_ is the first frame that did not run. After steps 0 to 9 it is 10, so a
    // screenshot asked for at frame 9 was taken and one for frame 10 is reported.
    for (const ScreenshotRequest& shot : options_.screenshotsAt)
        if (error.empty() && shot.frame >= frame_)
            error = shot.file + ": no screenshot: the run ended before frame " +
                    std::to_string(shot.frame);
    int status = error.empty() ? Director::instance().getExitStatus() : 1;
    trace_.exit(status);
    // Writing the exit line can itself fail, so the trace is checked once more after it.
    if (trace_.failed() && error.empty()) {
        error = options_.traceFile + ": cannot write the trace file (is the disk full?)";
        status = 1;
    }
    return status;
}

bool Session::screenshot(const std::string& file, std::string& error) {
    FrameRenderer* renderer = pictures_ ? pictures_(error) : nullptr;
    if (!renderer) {
        error = file + ": no picture: " + (error.empty() ? "nothing to draw with" : error);
        return false;
    }
    Director& director = Director::instance();
    // The scene is drawn afresh through the renderer that pictures_ supplies, without running the
    // game on, and the pixels are read back without a present().
    renderer->beginFrame(director.getVisibleSize().height);
    director.drawScene(*renderer);
    SDL_Surface* picture = renderer->readPixels();
    // savePng() takes a non-empty string as failure, so it gets a fresh one. If readPixels() gave
    // null, savePng() reports that there is no picture to save.
    std::string problem;
    bool saved = savePng(picture, file, problem);
    SDL_FreeSurface(picture);
    if (!saved) error = file + ": cannot write the screenshot: " + problem;
    return saved;
}

} // namespace engine
