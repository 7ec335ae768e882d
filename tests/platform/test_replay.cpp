// Replay files: what a line means, and an error naming the file and line for each bad one.
#include "engine/platform/Replay.h"

#include <gtest/gtest.h>

using namespace engine;
using Kind = InputEvent::Kind;

namespace {
InputEvent event(unsigned frame, Kind kind, int id = 0, Vec2 at = {}) {
    InputEvent e;
    e.frame = frame;
    e.kind = kind;
    e.id = id;
    e.location = at;
    return e;
}
} // namespace

TEST(Replay, ReadsEventsInFrameOrderKeepingFileOrderWithinAFrame) {
    const std::string text = "# a tap and a back key\n"
                             "\n"
                             "12 touch-begin 0 400 240.5   # on the button\n"
                             "14 touch-end 0 400 240.5\n"
                             "12 touch-move 0 401 241\n"
                             "  90\tkey-release 6\r\n"
                             "120 background\n"
                             "300 foreground\n"
                             "300 touch-begin 3 -5 1e2\n";
    std::string error;
    auto events = parseReplay(text, "tap.replay", error);
    ASSERT_TRUE(events) << error;
    std::vector<InputEvent> expected = {
        event(12, Kind::TouchBegin, 0, {400, 240.5f}),
        event(12, Kind::TouchMove, 0, {401, 241}),
        event(14, Kind::TouchEnd, 0, {400, 240.5f}),
        event(90, Kind::KeyRelease, 6),
        event(120, Kind::Background),
        event(300, Kind::Foreground),
        event(300, Kind::TouchBegin, 3, {-5, 100}),
    };
    EXPECT_EQ(*events, expected);
}

TEST(Replay, FormattedLinesReadBackAsTheSameEvents) {
    std::vector<InputEvent> events = {event(0, Kind::TouchBegin, 1, {12.25f, 470.5f}),
                                      event(7, Kind::TouchEnd, 1, {799, 0}),
                                      event(8, Kind::KeyRelease, 6), event(9, Kind::Background),
                                      event(4000000000u, Kind::Foreground)};
    std::string text;
    for (const InputEvent& e : events)
        text += formatReplayLine(e) + "\n";
    std::string error;
    auto read = parseReplay(text, "recorded", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, events);
}

TEST(Replay, MalformedLinesNameTheFileLineAndProblem) {
    struct Case {
        const char* line;
        const char* problem;
    };
    const Case cases[] = {
        {"touch-begin 0 1 2", "expected a frame number first"},
        {"-1 background", "expected a frame number first"},
        {"1.5 background", "expected a frame number first"},
        {"99999999999 background", "expected a frame number first"},
        {"3", "missing event after the frame"},
        {"3 tap 0 1 2", "unknown event \"tap\""},
        {"3 Touch-Begin 0 1 2", "unknown event \"Touch-Begin\""},
        {"3 touch-begin 0 1", "touch-begin needs a touch id and x y in scene units"},
        {"3 touch-move -1 1 2", "touch-move needs a touch id and x y in scene units"},
        {"3 touch-end 0 x 2", "touch-end needs a touch id and x y in scene units"},
        {"3 touch-end 0 nan 2", "touch-end needs a touch id and x y in scene units"},
        {"3 key-release", "key-release needs a key code"},
        {"3 key-release back", "key-release needs a key code"},
        {"3 background now", "unexpected \"now\" at the end"},
        {"3 touch-begin 0 1 2 3", "unexpected \"3\" at the end"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto events =
            parseReplay(std::string("# first\n0 background\n") + c.line + "\n5 foreground\n",
                        "bad.replay", error);
        EXPECT_FALSE(events) << c.line;
        EXPECT_EQ(error, std::string("bad.replay:3: ") + c.problem) << c.line;
    }
}
