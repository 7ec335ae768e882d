#include "engine/platform/Runner.h"

#include "engine/core/AudioEngine.h"
#include "engine/core/BestRunStore.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Texture.h"
#include "engine/core/UserDefault.h"
#include "engine/platform/Frontend.h"
#include "engine/platform/MixerAudio.h"
#include "engine/platform/RecordingAudio.h"
#include "engine/platform/RendererChoice.h"
#include "engine/platform/Session.h"

#include <cstdio>
#include <filesystem>

namespace engine {

namespace {

RunOptions& currentOptions() {
    static RunOptions options;
    return options;
}

std::function<std::string()>& playStateProvider() {
    static std::function<std::string()> provider;
    return provider;
}

// The folders the options name must exist before anything starts.
bool checkPaths(const RunOptions& options, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const std::string& dir : options.resourceDirs) {
        if (!fs::is_directory(dir, ec)) {
            error = dir + ": no such resource directory";
            return false;
        }
    }
    std::vector<std::string> outputs{options.screenshotFile, options.traceFile, options.recordFile};
    for (const ScreenshotRequest& shot : options.screenshotsAt)
        outputs.push_back(shot.file);
    for (const std::string& file : outputs) {
        fs::path folder = fs::path(file).parent_path();
        if (!file.empty() && !folder.empty() && !fs::is_directory(folder, ec)) {
            error = file + ": no such directory " + folder.string();
            return false;
        }
    }
    return true;
}

// Everything one run sets up, undone in reverse when it goes out of scope.
class Run : public RunInProgress {
  public:
    Run(Application& app, const RunOptions& options)
        : app_(app), options_(options), session_(app, options) {
        running_ =
            checkPaths(options, error_) && start(error_) && frontend_->begin(session_, error_);
    }
    ~Run() override {
        setLogSink({});
        AudioEngine::setBackend(nullptr);
        Director::instance().reset();
        Director::instance().setOpenGLView(nullptr);
        View::setFactory({});
        UserDefault::instance().close();
        BestRunStore::instance().close();
    }

    bool pass() override {
        if (deviceWanted_ && frontend_->hasShownAFrame()) openSoundDevice();
        return running_ && (running_ = frontend_->pass(error_));
    }

    int finish() override {
        if (frontend_) frontend_->end();
        int status = frontend_ ? session_.finish(error_) : 1;
        if (!error_.empty()) std::fprintf(stderr, "%s\n", error_.c_str());
        return error_.empty() ? status : 1;
    }

  private:
    bool start(std::string& error) {
        Director& director = Director::instance();
        director.reset();
        director.setOpenGLView(nullptr);
        director.setShowBodies(options_.showBodies);
        frontend_ = options_.headless ? makeHeadlessFrontend() : makeWindowFrontend();
        FileUtils::instance().setSearchRoots(options_.resourceDirs);
        if (!session_.open(error)) return false;
        // As the window will draw them; it settles the question once it is made, and lets the
        // packing start once it has shown its first frame.
        bool packed = !options_.headless && chooseWindowRenderer() == WindowRenderer::Surface;
        Texture::keepPixelsPacked(packed);
        Texture::holdPacking(packed);
        app_.applicationWillLaunch(); // what it reports reaches the trace
        if (!frontend_->open(options_, error)) return false;
        // After the session, so that what the store reports reaches the trace. A save file that
        // exists but cannot be used is reported by the store and the run keeps its values in
        // memory; only a save that cannot even be made stops the run.
        if (!options_.saveFile.empty() && !UserDefault::instance().open(options_.saveFile) &&
            !std::filesystem::exists(options_.saveFile)) {
            error = options_.saveFile + ": cannot open the saved-progress database";
            return false;
        }
        if (UserDefault::instance().isOpen()) BestRunStore::instance().open(options_.saveFile);
        // Read at every frame: the game may register its provider at any time.
        session_.setStateProvider([] {
            auto& provider = playStateProvider();
            return provider ? provider() : std::string();
        });
        startAudio();
        app_.initGLContextAttrs();
        if (!app_.applicationDidFinishLaunching()) {
            error = "the application did not start";
            return false;
        }
        return true;
    }

    // Every play reaches the trace; the device plays it unless the run is headless or muted.
    void startAudio() {
        deviceWanted_ = !options_.headless && !options_.mute;
        audio_ = std::make_unique<RecordingAudio>(
            [this](const std::string& file) { session_.traceSound(file); });
        audio_->listenToMusic({[this](const std::string& file) { session_.traceMusic(file); },
                               [this](float volume) { session_.traceMusicVolume(volume); },
                               [this](bool paused) { session_.traceMusicPaused(paused); }});
        AudioEngine::setBackend(audio_.get());
        AudioEngine::getInstance()->setVolumes(options_.musicVolume / 100.0f,
                                               options_.effectsVolume / 100.0f);
    }

    // Opening the device (loading SDL_mixer, reaching the sound server) would hold back the
    // first frame, so it waits for it; the music asked for meanwhile starts then.
    void openSoundDevice() {
        deviceWanted_ = false;
        device_ = std::make_unique<MixerAudio>();
        std::string problem;
        if (!device_->open(problem)) {
            log("no sound device (%s): nothing is played", problem.c_str());
            device_.reset();
            return;
        }
        audio_->attachDevice(device_.get());
    }

    Application& app_;
    const RunOptions& options_;
    std::string error_;
    bool running_ = false;
    std::unique_ptr<Frontend> frontend_;
    Session session_;
    bool deviceWanted_ = false; // and not opened yet
    std::unique_ptr<MixerAudio> device_;
    std::unique_ptr<RecordingAudio> audio_;
};

} // namespace

int Runner::run(Application& app, const RunOptions& options) {
    auto run = begin(app, options);
    while (run->pass()) {
    }
    return run->finish();
}

std::unique_ptr<RunInProgress> Runner::begin(Application& app, const RunOptions& options) {
    currentOptions() = options;
    return std::make_unique<Run>(app, currentOptions());
}

const RunOptions& Runner::options() {
    return currentOptions();
}

std::optional<WindowPlacement> Runner::windowPlacement() {
    return lastPlacement();
}

void Runner::setPlayStateProvider(std::function<std::string()> provider) {
    playStateProvider() = std::move(provider);
}

} // namespace engine
