// The command line: what each option sets, and a one-line reason for each unusable one.
#include "engine/platform/CommandLine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
CommandLine parse(std::vector<std::string> args) {
    return parseCommandLine(args, "save.db");
}

// Every option, those with a value followed by it.
const std::vector<std::string> everyOption = {
    "--headless",      "--size",         "1024x600", "--level",         "7",
    "--frames",        "3600",           "--replay", "in.replay",       "--record",
    "out.replay",      "--screenshot",   "last.png", "--screenshot-at", "10:a.png",
    "--screenshot-at", "20:dir/b:c.png", "--trace",  "t.jsonl",         "--save",
    "p.sqlite",        "--res",          "mods",     "--res",           "more",
    "--mute",          "--show-bodies",  "--map",    "m.tmx",           "--settings",
    "s.ini",           "--trace-objects"};

void expectEveryOption(const CommandLine& line) {
    ASSERT_EQ(line.action, CommandLine::Action::Run) << line.error;
    const RunOptions& o = line.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.mute);
    EXPECT_TRUE(o.showBodies);
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.startLevel, 7);
    EXPECT_EQ(o.frames, 3600u);
    EXPECT_EQ(o.replayFile, "in.replay");
    EXPECT_EQ(o.recordFile, "out.replay");
    EXPECT_EQ(o.screenshotFile, "last.png");
    ASSERT_EQ(o.screenshotsAt.size(), 2u);
    EXPECT_EQ(o.screenshotsAt[1].frame, 20u);
    EXPECT_EQ(o.screenshotsAt[1].file, "dir/b:c.png");
    EXPECT_EQ(o.traceFile, "t.jsonl");
    EXPECT_EQ(o.saveFile, "p.sqlite");
    EXPECT_EQ(o.resourceDirs, (std::vector<std::string>{"mods", "more"}));
    EXPECT_EQ(o.mapFile, "m.tmx");
    EXPECT_EQ(o.settingsFile, "s.ini");
    EXPECT_TRUE(o.traceObjects);
}
} // namespace

TEST(CommandLine, EveryOptionReachesTheRunOptions) {
    expectEveryOption(parse(everyOption));
}

// --frames=10 is --frames 10, for every option with a value (a value may hold '=' itself).
TEST(CommandLine, EveryValueMayFollowItsOptionAfterAnEqualsSign) {
    std::vector<std::string> joined;
    for (const std::string& arg : everyOption) {
        bool isValue = !arg.starts_with("--");
        if (isValue)
            joined.back() += "=" + arg;
        else
            joined.push_back(arg);
    }
    expectEveryOption(parse(joined));
    EXPECT_EQ(parse({"--frames=5", "--trace=a=b.jsonl"}).options.traceFile, "a=b.jsonl");
}

TEST(CommandLine, DefaultsLeaveTheModeToChoose) {
    CommandLine line = parse({});
    ASSERT_EQ(line.action, CommandLine::Action::Run);
    EXPECT_FALSE(line.options.headless);
    EXPECT_EQ(line.options.width, 0);
    EXPECT_EQ(line.options.startLevel, 0);
    EXPECT_FALSE(line.options.frames);
    EXPECT_EQ(line.options.saveFile, "save.db");
    EXPECT_EQ(parse({"--frames", "5", "--help"}).action, CommandLine::Action::Help);
    EXPECT_EQ(parse({"--version"}).action, CommandLine::Action::Version);
}

TEST(CommandLine, UnusableOptionsGiveAReasonNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"headless"}, "unknown option headless"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "800"}, "--size 800: expected WIDTHxHEIGHT"},
        {{"--size", "0x480"}, "--size 0x480: expected"},
        {{"--size", "800x-1"}, "--size 800x-1: expected"},
        {{"--size", "800x480x2"}, "--size 800x480x2: expected"},
        {{"--size", "99999x480"}, "--size 99999x480: expected"},
        {{"--level", "zero"}, "--level zero: expected a level number"},
        {{"--level", "0"}, "--level 0: expected"},
        {{"--frames", "-3"}, "--frames -3: expected a number of frames"},
        {{"--frames", "12abc"}, "--frames 12abc: expected"},
        {{"--screenshot-at", "shot.png"}, "--screenshot-at shot.png: expected FRAME:FILE"},
        {{"--screenshot-at", "x:shot.png"}, "--screenshot-at x:shot.png: expected"},
        {{"--screenshot-at", "12:"}, "--screenshot-at 12:: expected"},
        {{"--replay", ""}, "--replay : expected a file"},
        {{"--replay="}, "--replay : expected a file"},
        {{"--frames=ten"}, "--frames ten: expected a number of frames"},
        {{"--mute=yes"}, "--mute takes no value"},
        {{"--colour=blue"}, "unknown option --colour"},
        {{"-h=1"}, "unknown option -h=1"},
        {{"--headless", "--trace"}, "--trace needs a value: a file"},
        {{"--headless"}, "--headless needs --frames N or --replay FILE"},
        {{"--headless", "--trace", "t.jsonl"}, "--headless needs --frames N or --replay FILE"},
        {{"--frames", "5", "--screenshot-at", "50:f.png"},
         "--screenshot-at 50:f.png: the run ends before that frame (--frames 5 runs frames 0 to "
         "4)"},
        {{"--screenshot-at", "5:f.png", "--frames", "5"}, "--screenshot-at 5:f.png: the run ends"},
    };
    for (const Case& c : cases) {
        CommandLine line = parse(c.args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(line.action, CommandLine::Action::Error);
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(line.error.rfind(c.reason, 0), 0u) << line.error;
    }
}

TEST(CommandLine, SaveFileFollowsXdgDataHome) {
    EXPECT_EQ(defaultSavePath("/data", "/home/ann"), "/data/nimbolark/progress.sqlite");
    EXPECT_EQ(defaultSavePath(nullptr, "/home/ann"),
              "/home/ann/.local/share/nimbolark/progress.sqlite");
    EXPECT_EQ(defaultSavePath("", "/home/ann"), "/home/ann/.local/share/nimbolark/progress.sqlite");
}
