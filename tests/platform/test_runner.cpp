// Headless runs: replayed input reaching menus and layers, the trace, frames while in the
// background, screenshots, and the errors for unusable files.
#include "RunnerFixture.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "engine/core/TransitionFade.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/InputNames.h"
#include "engine/platform/Session.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sys/resource.h>

using namespace engine;

namespace {

// Logs every touch it hears, in scene units.
class TouchLog : public Layer {
  public:
    bool init() override {
        Layer::init();
        setTouchEnabled(true);
        return true;
    }
    void onTouchesBegan(const std::vector<Touch*>& t) override { logTouch("BEGAN", t); }
    void onTouchesMoved(const std::vector<Touch*>& t) override { logTouch("MOVED", t); }
    void onTouchesEnded(const std::vector<Touch*>& t) override { logTouch("ENDED", t); }

  private:
    // One log line for each touch, with coordinates to one decimal: touch 1 at (610.5, 290) gives
    // "MOVED 1 610.5 290.0". The tests compare this text exactly, so a change of format here
    // changes their expected traces.
    static void logTouch(const char* phase, const std::vector<Touch*>& touches) {
        for (Touch* t : touches)
            log("%s %d %.1f %.1f", phase, t->getId(), t->getLocation().x, t->getLocation().y);
    }
};

// A touch layer with a button at (100, 100) that clicks and moves on (fading, if asked) to
// the scene "Next".
Scene* menuScene(bool fade) {
    Scene* scene = Scene::create();
    scene->addChild(createAutoreleased<TouchLog>());
    Texture* picture = Texture::createPlaceholder("button");
    // A function and not a single sprite, because the menu item takes two and they have to be
    // separate nodes.
    auto frame = [picture] {
        return Sprite::createWithSpriteFrame(SpriteFrame::create(picture, Rect(0, 0, 16, 16)));
    };
    // The order of the statements is the order of the trace: the log line, the sound, then the new
    // scene. `fade` is captured by value, since menuScene has returned long before the button is
    // clicked.
    MenuItemSprite* button = MenuItemSprite::create(frame(), frame(), [fade](Ref*) {
        log("TAPPED");
        AudioEngine::getInstance()->playEffect("res/sound/click.mp3");
        Scene* next = Scene::create();
        // The trace reports the scene by this name. It is set on the target scene, so the trace
        // shows "Next" whether or not a fade wraps it.
        next->setName("Next");
        Director::instance().replaceScene(fade ? TransitionFade::create(0.05f, next) : next);
    });
    // With the anchor in the middle, the 16 x 16 picture covers 92 to 108 both ways, so the taps
    // at (104, 98) and (100, 100) hit it and the drags near (600, 300) do not.
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(100, 100);
    Menu* menu = Menu::create(button);
    // With the menu at the origin, the button's position is also its position in the scene.
    menu->setPosition(0, 0);
    scene->addChild(menu);
    return scene;
}

} // namespace

TEST_F(RunnerFixture, ReplayedTouchesReachTheLayerAndTapTheMenuButton) {
    app.firstScene = [] { return menuScene(true); };
    options.resourceDirs = {NIMBOLARK_SOURCE_DIR}; // the click sound
    options.width = 1000; // 1.25 pixels a unit, so view and scene units differ
    options.height = 600;
    options.frames = 10;
    std::vector<std::string> trace =
        traceOfReplay("tap.replay", "# a drag on the layer, then a tap on the button\n"
                                    "2 touch-begin 1 600 300\n"
                                    "3 touch-move 1 610.5 290\n"
                                    "4 touch-end 1 610.5 290\n"
                                    "5 touch-begin 0 104 98  # on the button\n"
                                    "6 touch-end 0 104 98\n");
    // Touch 0 leaves no BEGAN or ENDED line: the menu takes the touch that starts on its button,
    // and the layer never hears it. The click comes with the release at frame 6, not with the
    // press at frame 5. Frames 0 to 9 run, so the exit line carries 10.
    std::vector<std::string> expected = {
        R"({"frame":0,"log":"LAUNCHED"})",
        R"({"frame":0,"scene":"TouchLog"})",
        R"({"frame":2,"log":"BEGAN 1 600.0 300.0"})",
        R"({"frame":3,"log":"MOVED 1 610.5 290.0"})",
        R"({"frame":4,"log":"ENDED 1 610.5 290.0"})",
        R"({"frame":6,"log":"TAPPED"})",
        R"({"frame":6,"sound":"res/sound/click.mp3"})",
        R"({"frame":6,"scene":"Next"})", // once: the fade is over at frame 9
        R"({"frame":10,"exit":0})",
    };
    EXPECT_EQ(trace, expected);
}

namespace {
// Logs the keys, controller and focus events it hears.
class KeyLog : public Layer {
  public:
    // Keys arrive through the layer's own overrides once the keyboard is enabled, while controller
    // and focus events need listeners registered for this node.
    bool init() override {
        Layer::init();
        setKeyboardEnabled(true);
        auto* pad = EventListenerController::create();
        pad->onButtonPressed = [](ControllerButton b) { log("PAD DOWN %s", buttonName(b)); };
        pad->onButtonReleased = [](ControllerButton b) { log("PAD UP %s", buttonName(b)); };
        // The listener gets the axis as a fraction, not as the raw number of the replay: -32768
        // arrives as -1.00.
        pad->onAxisMoved = [](ControllerAxis a, float v) { log("AXIS %s %.2f", axisName(a), v); };
        auto* focus = EventListenerFocus::create();
        focus->onFocusLost = [] { log("FOCUS LOST"); };
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(pad, this);
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(focus, this);
        return true;
    }
    void onKeyPressed(KeyCode key) override { log("KEY DOWN %s", keyName(key)); }
    void onKeyReleased(KeyCode key) override { log("KEY UP %s", keyName(key)); }
};
} // namespace

TEST_F(RunnerFixture, ReplayedKeysControllersAndFocusReachTheirListeners) {
    app.firstScene = [] {
        Scene* scene = Scene::create();
        scene->addChild(createAutoreleased<KeyLog>());
        return scene;
    };
    options.frames = 7;
    std::vector<std::string> trace = traceOfReplay("keys.replay", "1 key-down Left\n"
                                                                  "2 pad-down a\n"
                                                                  "2 pad-axis leftx -32768\n"
                                                                  "3 key-up Left\n"
                                                                  "4 key-down Space\n"
                                                                  "5 focus-lost\n"
                                                                  "6 key-release 6\n");
    // Losing focus at frame 5 lets go of what is still held, before the listener hears of the
    // loss: Space from frame 4, then button a and the stick from frame 2. Left went up at frame 3
    // and is not released twice. The key-release of frame 6 gives a KEY UP with no press before
    // it.
    std::vector<std::string> expected = {
        R"({"frame":0,"log":"LAUNCHED"})",
        R"({"frame":0,"scene":"KeyLog"})",
        R"({"frame":1,"log":"KEY DOWN Left"})",
        R"({"frame":2,"log":"PAD DOWN a"})",
        R"({"frame":2,"log":"AXIS leftx -1.00"})",
        R"({"frame":3,"log":"KEY UP Left"})",
        R"({"frame":4,"log":"KEY DOWN Space"})",
        R"({"frame":5,"log":"KEY UP Space"})", // what focus-lost lets go of
        R"({"frame":5,"log":"PAD UP a"})",
        R"({"frame":5,"log":"AXIS leftx 0.00"})",
        R"({"frame":5,"log":"FOCUS LOST"})",
        R"({"frame":6,"log":"KEY UP Escape"})", // key-release gives the key's code
        R"({"frame":7,"exit":0})",
    };
    EXPECT_EQ(trace, expected);
}

// The same replay in a window (SDL's dummy video driver, paced in real time) traces the same,
// and its screenshots come from the window's renderer.
TEST_F(RunnerFixture, WindowRunTracesWhatAHeadlessRunDoes) {
    // SDL reads this hint when video starts, so it has to be set before the run. The dummy driver
    // needs no display, which lets the test run on a machine without one.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    app.firstScene = [] { return menuScene(false); };
    options.frames = 10;
    // Touch 1 is never lifted, so the tap on the button happens with another finger still down.
    options.replayFile = write("tap.replay", "2 touch-begin 1 600 300\n5 touch-begin 0 100 100\n"
                                             "6 touch-end 0 100 100\n");
    std::vector<std::vector<std::string>> traces;
    // The two runs differ in `headless` and in their output files and share all other options, so
    // a difference in the traces comes from how the run is displayed.
    for (bool headless : {true, false}) {
        options.headless = headless;
        options.mute = true;
        options.traceFile = path(headless ? "headless.jsonl" : "window.jsonl");
        options.screenshotsAt = {{4, path(headless ? "headless.png" : "window.png")}};
        ASSERT_EQ(run(), 0);
        std::vector<std::string> trace = lines(options.traceFile);
        // Log lines that start with "window " are dropped from both traces before the comparison,
        // as they speak of the window and not of the play.
        std::erase_if(trace,
                      [](const std::string& l) { return l.find("\"log\":\"window ") != l.npos; });
        traces.push_back(trace);
    }
    EXPECT_EQ(traces[0], traces[1]);
    SDL_Surface* shot = IMG_Load(path("window.png").c_str());
    ASSERT_TRUE(shot);
    // No size is set in this test. The picture has the pixel size of the view, not the 800 x 480
    // units of the scene.
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    SDL_FreeSurface(shot);
}

// The application may start loading before the display starts (it takes tens of milliseconds):
// its resources are found by then, and what it logs reaches the trace.
TEST_F(RunnerFixture, TheApplicationHearsOfTheLaunchBeforeTheDisplayStarts) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    app.firstScene = [] { return Scene::create(); };
    options.frames = 2;
    options.mute = true;
    // The resource directory is the folder write() puts early.txt in, so the lookup can succeed as
    // soon as the directories are set up.
    options.resourceDirs = {dir.string()};
    write("early.txt", "found");
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        options.headless = headless;
        options.traceFile = path("trace.jsonl");
        // Starts as true so that the check below also fails if willLaunch is never called.
        bool videoStarted = true;
        std::string found;
        // The callback refers to variables of this pass of the loop, so it must not be called
        // after the pass ends; the next pass replaces it. SDL_WasInit looks at the whole process,
        // so the check also relies on earlier runs having shut video down.
        app.willLaunch = [&] {
            videoStarted = SDL_WasInit(SDL_INIT_VIDEO) != 0;
            found = FileUtils::instance().fullPathForName("early.txt");
            log("WILL LAUNCH");
        };
        ASSERT_EQ(run(), 0);
        EXPECT_FALSE(videoStarted);
        EXPECT_EQ(found, path("early.txt"));
        std::string trace = read(options.traceFile);
        // The search for "LAUNCHED" passes over "WILL LAUNCH", which lacks the last two letters,
        // so the two positions belong to different lines.
        size_t early = trace.find("WILL LAUNCH"), launched = trace.find("LAUNCHED");
        ASSERT_NE(early, std::string::npos);
        EXPECT_LT(early, launched);
    }
}

TEST_F(RunnerFixture, FramesKeepCountingInTheBackground) {
    app.firstScene = [] { return Scene::create(); };
    // The provider's string goes into the trace as it is, after "play":, so it must be valid JSON.
    // It reports the director's own count of steps, to be set against the frame number of the run.
    Runner::setPlayStateProvider(
        [] { return "{\"steps\":" + std::to_string(Director::instance().getTotalFrames()) + "}"; });
    options.frames = 8;
    options.replayFile = write("away.replay", "2 background\n6 foreground\n");
    options.traceFile = path("trace.jsonl");
    ASSERT_EQ(run(), 0);
    // Two counters part here. The run's frame goes on from 0 to 7, while the director's steps stop
    // at 2 from frame 2 to frame 5. Background takes effect before frame 2 is stepped, and
    // foreground before frame 6 is, so that frame already shows 3.
    std::vector<std::string> expected = {
        R"({"frame":0,"log":"LAUNCHED"})",   R"({"frame":0,"scene":"Scene"})",
        R"({"frame":0,"play":{"steps":1}})", R"({"frame":1,"play":{"steps":2}})",
        R"({"frame":2,"log":"BACKGROUND"})", R"({"frame":2,"play":{"steps":2}})",
        R"({"frame":3,"play":{"steps":2}})", R"({"frame":4,"play":{"steps":2}})",
        R"({"frame":5,"play":{"steps":2}})", R"({"frame":6,"log":"FOREGROUND"})",
        R"({"frame":6,"play":{"steps":3}})", R"({"frame":7,"play":{"steps":4}})",
        R"({"frame":8,"exit":0})",
    };
    EXPECT_EQ(lines(options.traceFile), expected);
}

TEST_F(RunnerFixture, NoTouchReachesTheSceneInTheBackground) {
    app.firstScene = [] { return menuScene(false); };
    options.frames = 8;
    // The touch in progress is cancelled (a layer hears that as its end); the next one with
    // its id is a new touch.
    options.replayFile = write("away.replay", "1 touch-begin 1 600 300\n2 background\n"
                                              "3 touch-end 1 600 300\n3 touch-begin 2 600 300\n"
                                              "4 foreground\n5 touch-begin 1 600 300\n"
                                              "6 touch-end 1 600 300\n");
    options.traceFile = path("trace.jsonl");
    ASSERT_EQ(run(), 0);
    // Scene and other log lines are left out, so the comparison rests on what the layer heard of
    // touches.
    std::vector<std::string> heard;
    for (const std::string& line : lines(options.traceFile))
        if (line.find("BEGAN") != line.npos || line.find("ENDED") != line.npos)
            heard.push_back(line);
    // The end at frame 2 comes from going to the background and uses the touch's last place. Both
    // lines of frame 3 leave no trace: touch 1 has already ended, and touch 2 began while away and
    // is not delivered later, when the foreground returns at frame 4.
    EXPECT_EQ(heard, (std::vector<std::string>{R"({"frame":1,"log":"BEGAN 1 600.0 300.0"})",
                                               R"({"frame":2,"log":"ENDED 1 600.0 300.0"})",
                                               R"({"frame":5,"log":"BEGAN 1 600.0 300.0"})",
                                               R"({"frame":6,"log":"ENDED 1 600.0 300.0"})"}));
}

TEST_F(RunnerFixture, RunEndsWithTheApplication) {
    app.firstScene = [] {
        Scene* scene = Scene::create();
        // At 60 frames a second, 0.05 s is 3 frames, so frames 0, 1 and 2 run and the exit line
        // carries 3. The test sets no frame count: the end comes from the director.
        scene->scheduleOnce([](float) { Director::instance().end(); }, 0.05f, "end");
        return scene;
    };
    options.traceFile = path("trace.jsonl");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(lines(options.traceFile).back(), R"({"frame":3,"exit":0})") << "3 frames make 0.05 s";
}

TEST_F(RunnerFixture, LiveInputIsRecordedAtTheFrameItArrives) {
    // This test drives a Session by hand instead of calling run(), so it has to set up the
    // director, view and scene itself. The reset clears what an earlier test left.
    Director& director = Director::instance();
    director.reset();
    director.setOpenGLView(createAutoreleased<View>("test", Size(800, 480)));
    director.runWithScene(menuScene(false));
    options.recordFile = path("live.replay");
    // The frame is left at its default, because the session stamps live input with the frame it
    // has reached.
    auto event = [](InputEvent::Kind kind, int id, Vec2 at = {}) {
        InputEvent e;
        e.kind = kind;
        e.id = id;
        e.location = at;
        return e;
    };
    InputEvent stick = event(InputEvent::Kind::PadAxis, int(ControllerAxis::LEFT_Y));
    stick.value = -1200;
    {
        // The session lives in this block, so it is gone before the director is reset and the
        // recording is read.
        Session session(app, options);
        std::string error;
        ASSERT_TRUE(session.open(error)) << error;
        // This step is frame 0, so the touch that follows is recorded at frame 1. The next two
        // steps are frames 1 and 2, which puts the rest at frame 3. No step follows those last
        // inputs, and they must still reach the file.
        ASSERT_TRUE(session.step(error));
        session.input(event(InputEvent::Kind::TouchBegin, 0, {600.5f, 300}));
        ASSERT_TRUE(session.step(error));
        ASSERT_TRUE(session.step(error));
        session.input(event(InputEvent::Kind::TouchEnd, 0, {610, 290}));
        session.input(event(InputEvent::Kind::KeyRelease, 6));
        session.input(event(InputEvent::Kind::KeyDown, int(KeyCode::KEY_W)));
        session.input(stick);
        session.input(event(InputEvent::Kind::FocusLost, 0));
    }
    director.reset();
    std::string error;
    auto recorded = parseReplay(read(options.recordFile), "live.replay", error);
    ASSERT_TRUE(recorded) << error;
    std::vector<InputEvent> expected = {event(InputEvent::Kind::TouchBegin, 0, {600.5f, 300}),
                                        event(InputEvent::Kind::TouchEnd, 0, {610, 290}),
                                        event(InputEvent::Kind::KeyRelease, 6),
                                        event(InputEvent::Kind::KeyDown, int(KeyCode::KEY_W)),
                                        stick,
                                        event(InputEvent::Kind::FocusLost, 0)};
    // Frames are filled in here because the session received these events without them.
    expected[0].frame = 1;
    for (size_t i = 1; i < expected.size(); ++i)
        expected[i].frame = 3;
    EXPECT_EQ(*recorded, expected);
}

namespace {
// Lets this process write files of at most `bytes` while it lives, as a full disk would.
class FileSizeLimit {
  public:
    // Only the soft limit is lowered. The hard limit stays, which is what allows the destructor to
    // raise the soft one again without privileges. The limit holds for the whole process, so the
    // object should live no longer than needed.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        // Writing past the limit raises SIGXFSZ, which by default kills the process. With the
        // signal ignored, the write fails with an error instead, which is the case under test.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        // The limit goes back first. With the old handler in place while the low limit still held,
        // a write in between could end the process.
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit before_{};
    void (*oldHandler_)(int) = nullptr;
};
} // namespace

TEST_F(RunnerFixture, ARecordingThatCannotBeWrittenEndsTheRunNamingTheFile) {
    Director& director = Director::instance();
    director.reset();
    director.setOpenGLView(createAutoreleased<View>("test", Size(800, 480)));
    director.runWithScene(menuScene(false));
    options.recordFile = path("live.replay");
    Session session(app, options);
    std::string error;
    ASSERT_TRUE(session.open(error)) << error;
    {
        // The limit starts after the session has opened its file, so the failure comes from
        // writing and not from opening. A line such as "10 key-down W" takes 14 bytes with its
        // newline, so 200 bytes are used up well before 100 frames. The bound of 100 ends the loop
        // if the failure is never reported.
        FileSizeLimit limit(200);
        InputEvent press;
        press.kind = InputEvent::Kind::KeyDown;
        press.id = int(KeyCode::KEY_W);
        bool stepped = true;
        for (int frame = 0; stepped && frame < 100; ++frame) {
            // The result of the write is not seen here; a failed recording is reported by step(),
            // which returns false and fills in the error.
            session.input(press);
            stepped = session.step(error);
        }
        EXPECT_FALSE(stepped);
    }
    EXPECT_EQ(error, options.recordFile + ": cannot write the replay file (is the disk full?)");
    // The limit is lifted by now, but the failure sticks: the session still finishes with status
    // 1.
    EXPECT_EQ(session.finish(error), 1);
    director.reset();
}

TEST_F(RunnerFixture, AHeadlessReplayWithoutAFrameCountEnds600FramesAfterItsLastLine) {
    app.firstScene = [] { return Scene::create(); };
    // The later of the two lines is at frame 40, so the run ends at 40 + 600 = 640.
    options.replayFile = write("short.replay", "30 touch-begin 0 1 1\n40 touch-end 0 1 1\n");
    options.traceFile = path("trace.jsonl");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(lines(options.traceFile).back(), R"({"frame":640,"exit":0})");
}

namespace {
// The red layer fills the scene, and a blue box of 100 x 100 units starts in the lower left corner
// and slides right along the bottom.
Scene* redScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    LayerColor* box = LayerColor::create(Color4B(0, 0, 255, 255), 100, 100);
    box->runAction(MoveBy::create(1, {600, 0})); // 10 units a frame
    scene->addChild(box);
    return scene;
}
} // namespace

TEST_F(RunnerFixture, ScreenshotsShowTheFrameTheyNameAtTheAskedSize) {
    app.firstScene = redScene;
    options.width = 400;
    options.height = 240;
    options.frames = 30;
    // Two pictures are tied to frames; the third, in screenshotFile, shows the last frame of the
    // run, which is 29 for a count of 30.
    options.screenshotsAt = {{0, path("first.png")}, {9, path("tenth.png")}};
    options.screenshotFile = path("last.png");
    ASSERT_EQ(run(), 0);
    struct Shot {
        const char* file;
        float boxLeft; // scene units
    };
    // The first frame moves the box by nothing, so at frame n its left side is at 10 * n: 0 at
    // frame 0, 90 at frame 9 and 290 at frame 29. A picture taken one frame off would be wrong by
    // 10 units.
    for (Shot shot : {Shot{"first.png", 0}, Shot{"tenth.png", 90}, Shot{"last.png", 290}}) {
        SCOPED_TRACE(shot.file);
        SDL_Surface* loaded = IMG_Load(path(shot.file).c_str());
        ASSERT_TRUE(loaded);
        // A PNG may load in another pixel layout. The conversion fixes four bytes a pixel in the
        // order red, green, blue, alpha, which the lookup below depends on.
        SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        EXPECT_EQ(png->w, 400);
        EXPECT_EQ(png->h, 240);
        // Takes scene units, two to a pixel, and turns y over because rows run downwards: y = 50
        // is row 240 - 25 = 215. y has to be above 0, as 0 would give row 240, one past the last.
        auto colour = [png](float x, float y) {
            auto* p =
                static_cast<uint8_t*>(png->pixels) + int(240 - y / 2) * png->pitch + int(x / 2) * 4;
            return (p[0] << 16) | (p[1] << 8) | p[2];
        };
        // The points lie at least 6 units, or 3 pixels, from the box's sides, so smoothing at an
        // edge does not change them. Together they pin down the left, right and top edges: 6 and
        // 94 are inside, 106 is just right of the box and 110 just above it.
        EXPECT_EQ(colour(shot.boxLeft + 6, 50), 0x0000ff);
        EXPECT_EQ(colour(shot.boxLeft + 94, 50), 0x0000ff);
        EXPECT_EQ(colour(shot.boxLeft + 106, 50), 0xff0000);
        EXPECT_EQ(colour(shot.boxLeft + 50, 110), 0xff0000);
        SDL_FreeSurface(png);
    }
}

namespace {
// Terrain of grey blocks on a map node, a ball resting on it.
Scene* bodiesScene() {
    Scene* scene = PhysicsWorld::createScene();
    scene->getPhysicsWorld()->setGravity({0, -500});
    scene->addChild(LayerColor::create(Color4B(40, 40, 40, 255)));
    Node* map = Node::create();
    scene->addChild(map);
    // The blocks are not dynamic, so gravity leaves them where they are put. The map node stays at
    // the origin, which makes these positions scene positions.
    auto block = [map](Vec2 origin, Size size) {
        LayerColor* node = LayerColor::create(Color4B(128, 128, 128, 255), size.width, size.height);
        node->setPosition(origin);
        PhysicsBody* body = PhysicsBody::createBox(size);
        body->setDynamic(false);
        node->setPhysicsBody(body);
        map->addChild(node);
    };
    block({0, 0}, {800, 40});
    // The step covers x from 300 to 500 and y from 40 to 80, which places the two sample points of
    // the test: (300, 60) on its left side and (400, 60) in its middle.
    block({300, 40}, {200, 40});
    Node* ball = Node::create();
    // The ball's lower edge starts at 180 and has 100 units to fall to the step at 80. Under a
    // gravity of 500 that takes about 0.63 s, or 38 frames, within the 60 of the run.
    ball->setPosition(400, 200);
    ball->setPhysicsBody(PhysicsBody::createCircle(20));
    map->addChild(ball);
    return scene;
}
} // namespace

TEST_F(RunnerFixture, ShowBodiesOutlinesThemInScreenshots) {
    app.firstScene = bodiesScene;
    options.frames = 60;
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        options.showBodies = shown;
        options.screenshotFile = path(shown ? "shown.png" : "hidden.png");
        ASSERT_EQ(run(), 0);
        SDL_Surface* loaded = IMG_Load(options.screenshotFile.c_str());
        ASSERT_TRUE(loaded);
        SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        // One pixel is one scene unit here, so only y needs turning over: y = 60 is row 419.
        auto colour = [png](int x, int y) { // scene units at 800 x 480, y up
            auto* p = static_cast<uint8_t*>(png->pixels) + (479 - y) * png->pitch + x * 4;
            return (p[0] << 16) | (p[1] << 8) | p[2];
        };
        // The middle of the step stays grey in both runs, so bodies must be drawn as outlines and
        // not filled. The ball lies above y = 80 and cannot cover either point.
        EXPECT_EQ(colour(300, 60), shown ? 0x3366ff : 0x808080); // left side of the step
        EXPECT_EQ(colour(400, 60), 0x808080);
        SDL_FreeSurface(png);
    }
}

TEST_F(RunnerFixture, UnusableFilesStopTheRunWithAReasonNamingThem) {
    // An empty plain file, used by the last case as if it were a folder.
    write("a-file", "");
    // `set` spoils one option, and the file it needs is written when it is called, not when the
    // table is built. `reason` is the whole text expected on stderr, without the newline.
    struct Case {
        const char* name;
        std::function<void(RunOptions&)> set;
        std::string reason;
    };
    const Case cases[] = {
        {"missing replay", [&](RunOptions& o) { o.replayFile = path("none.replay"); },
         path("none.replay") + ": not found"},
        {"malformed replay",
         [&](RunOptions& o) { o.replayFile = write("bad.replay", "0 background\n3 jump\n"); },
         path("bad.replay") + ":2: unknown event \"jump\""},
        {"missing resource directory", [&](RunOptions& o) { o.resourceDirs = {path("mods")}; },
         path("mods") + ": no such resource directory"},
        {"screenshot folder missing",
         [&](RunOptions& o) { o.screenshotFile = path("no/shot.png"); },
         path("no/shot.png") + ": no such directory " + path("no")},
        {"trace folder missing", [&](RunOptions& o) { o.traceFile = path("no/t.jsonl"); },
         path("no/t.jsonl") + ": no such directory " + path("no")},
        {"save file under a plain file",
         [&](RunOptions& o) { o.saveFile = path("a-file/progress.sqlite"); },
         path("a-file/progress.sqlite") + ": cannot open the saved-progress database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool launched = false;
        // Making the first scene is the sign that the application got going; an unusable file must
        // stop the run before that.
        app.firstScene = [&launched] {
            launched = true;
            return Scene::create();
        };
        // A fresh copy for each case keeps one spoilt option from reaching the next.
        RunOptions o = options;
        c.set(o);
        ::testing::internal::CaptureStderr();
        // Calls the runner directly, since the options to use are the copy and not the fixture's
        // own.
        int status = Runner::run(app, o);
        std::string stderrText = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(status, 0);
        // Equality and not a search, so the reason must be the one thing printed, with nothing
        // before or after it.
        EXPECT_EQ(stderrText, c.reason + "\n");
        EXPECT_FALSE(launched);
    }
}

namespace {
// 300 sprites moving, turning, fading, tinting and scaling for ever, and a timer that logs.
Scene* busyScene() {
    Scene* scene = Scene::create();
    // Holds the texture for the whole loop, while the sprites that share it are being made.
    RefPtr<Texture> texture = Texture::createPlaceholder("busy");
    for (int i = 0; i < 300; ++i) {
        Sprite* sprite =
            Sprite::createWithSpriteFrame(SpriteFrame::create(texture.get(), Rect(0, 0, 16, 16)));
        // A grid of 30 columns and 10 rows. Sprite 299 is at 29 * 26 = 754 and 9 * 46 = 414, still
        // inside an 800 x 480 scene.
        sprite->setPosition(float(i % 30) * 26, float(i / 30) * 46);
        // Seven durations, from 0.3 to 0.9 s, keep the sprites out of step with one another.
        float t = 0.3f + float(i % 7) * 0.1f;
        // The last move undoes the first, so a sprite comes back to its place after each round,
        // while its rotation adds up. Sprite 3 goes by (21, 13) and back, and turns 48 degrees a
        // round. Any rounding left over from the moves builds up in the same way in both runs.
        sprite->runAction(RepeatForever::create(Sequence::create(
            Spawn::create(MoveBy::create(t, {float(i % 5) * 7, 13}),
                          RotateBy::create(t, 45.0f + float(i))),
            Spawn::create(FadeTo::create(t, uint8_t(i % 256)),
                          TintTo::create(t, 255, uint8_t(i), 0)),
            ScaleTo::create(t, 0.5f + float(i % 3)), MoveBy::create(t, {-float(i % 5) * 7, -13}))));
        scene->addChild(sprite, i % 4);
    }
    Node* watched = scene->getChildren().back();
    // The timer keeps a plain pointer to the sprite, so it must not outlive it; both belong to
    // this scene.
    scene->schedule(
        [watched](float) {
            log("AT %.3f %.3f %.2f %d", watched->getPositionX(), watched->getPositionY(),
                watched->getRotation(), watched->getOpacity());
        },
        1.0f, "watch");
    return scene;
}
} // namespace

TEST_F(RunnerFixture, MinuteOfPlayRunsFastAndComesOutTheSameTwice) {
    app.firstScene = busyScene;
    Runner::setPlayStateProvider([] {
        // The scene is looked up on each call and not kept, because the two runs each build their
        // own and a kept pointer would go stale.
        Node* first = Director::instance().getRunningScene()->getChildren().front();
        char text[96];
        std::snprintf(text, sizeof text, "{\"x\":%.4f,\"y\":%.4f,\"scale\":%.4f}",
                      first->getPositionX(), first->getPositionY(), first->getScale());
        return std::string(text);
    });
    // One minute at 60 frames a second.
    options.frames = 3600;
    // A tap and a spell of 100 frames in the background are included, so repeating the run also
    // covers input and the pause in stepping.
    options.replayFile = write("taps.replay", "600 touch-begin 0 10 10\n601 touch-end 0 10 10\n"
                                              "1200 background\n1300 foreground\n");
    std::vector<std::string> traces, pictures;
    // Each run has its own file names, so the second does not overwrite what the first wrote.
    for (int i = 0; i < 2; ++i) {
        options.traceFile = path("trace" + std::to_string(i) + ".jsonl");
        options.screenshotFile = path("last" + std::to_string(i) + ".png");
        auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(run(), 0);
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        // The time is recorded and printed but no check depends on it, as it varies with the
        // machine.
        RecordProperty("run" + std::to_string(i) + "_ms", int(took.count()));
        std::printf("3600 frames of 300 sprites: %.0f ms\n", took.count());
        traces.push_back(read(options.traceFile));
        pictures.push_back(read(options.screenshotFile));
    }
    // options.traceFile still names the second run's trace here.
    std::vector<std::string> last = lines(options.traceFile);
    // One play line a frame, the 100 background frames included.
    EXPECT_EQ(std::count_if(last.begin(), last.end(),
                            [](const std::string& l) { return l.find("\"play\":") != l.npos; }),
              3600);
    EXPECT_EQ(last.back(), R"({"frame":3600,"exit":0})");
    // The texts are compared inside EXPECT_TRUE so that a failure prints one sentence and not two
    // whole traces.
    EXPECT_TRUE(traces[0] == traces[1]) << "the two traces differ";
    // Two empty strings would also compare equal, so the next check means something only if there
    // is a picture.
    EXPECT_FALSE(pictures[0].empty());
    // Compares the bytes of the PNG files, so both the drawn frame and its encoding must repeat
    // exactly.
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the two last frames differ";
}
