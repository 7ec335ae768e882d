// Replay files: what a line means, and an error naming the file and line for each bad one.
#include "engine/platform/InputNames.h"
#include "engine/platform/Replay.h"

#include "engine/core/Controller.h"
#include "engine/core/Touch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace engine;
using Kind = InputEvent::Kind;

namespace {
// `value` keeps its default here; axis() sets it afterwards for the one kind that carries it.
InputEvent event(unsigned frame, Kind kind, int id = 0, Vec2 at = {}) {
    InputEvent e;
    e.frame = frame;
    e.kind = kind;
    e.id = id;
    e.location = at;
    return e;
}
// A key event carries its KeyCode in `id`, the field that holds the finger for a touch, the button
// for a pad press and the axis for a stick.
InputEvent key(unsigned frame, Kind kind, KeyCode code) {
    return event(frame, kind, int(code));
}
InputEvent button(unsigned frame, Kind kind, ControllerButton b) {
    return event(frame, kind, int(b));
}
InputEvent axis(unsigned frame, ControllerAxis a, int value) {
    InputEvent e = event(frame, Kind::PadAxis, int(a));
    e.value = value;
    return e;
}
} // namespace

TEST(Replay, ReadsEventsInFrameOrderKeepingFileOrderWithinAFrame) {
    // Comment and blank lines give no event. The text also has a line out of order, leading
    // spaces, a tab, a carriage return before a newline, a negative coordinate and one with an
    // exponent (1e2 is 100), all of which must be read.
    const std::string text = "# a tap and a back key\n"
                             "\n"
                             "12 touch-begin 0 400 240.5   # on the button\n"
                             "14 touch-end 0 400 240.5\n"
                             "12 touch-move 0 401 241\n"
                             "13 pointer-move 380.5 200\n"
                             "  90\tkey-release 6\r\n"
                             "120 background\n"
                             "300 foreground\n"
                             "300 touch-begin 3 -5 1e2\n"
                             "301 key-down Left\n"
                             "301 key-down A\n"
                             "302 key-up Escape\n"
                             "302 key-up Return\n"
                             "303 pad-down a\n"
                             "303 pad-up dpright\n"
                             "304 pad-axis leftx -32768\n"
                             "304 pad-axis righttrigger 32767\n"
                             "305 focus-lost\n"
                             "306 focus-gained\n";
    std::string error;
    auto events = parseReplay(text, "tap.replay", error);
    ASSERT_TRUE(events) << error;
    // Sorting by frame has to be stable. The touch-move of frame 12 stands after the touch-end of
    // frame 14 in the text, so it moves up to second place, yet stays behind the touch-begin of
    // its own frame.
    std::vector<InputEvent> expected = {
        event(12, Kind::TouchBegin, 0, {400, 240.5f}),
        event(12, Kind::TouchMove, 0, {401, 241}),
        event(13, Kind::PointerMove, 0, {380.5f, 200}),
        event(14, Kind::TouchEnd, 0, {400, 240.5f}),
        event(90, Kind::KeyRelease, 6),
        event(120, Kind::Background),
        event(300, Kind::Foreground),
        event(300, Kind::TouchBegin, 3, {-5, 100}),
        key(301, Kind::KeyDown, KeyCode::LEFT_ARROW),
        key(301, Kind::KeyDown, KeyCode::KEY_A),
        key(302, Kind::KeyUp, KeyCode::BACK),
        key(302, Kind::KeyUp, KeyCode::ENTER),
        button(303, Kind::PadDown, ControllerButton::A),
        button(303, Kind::PadUp, ControllerButton::DPAD_RIGHT),
        axis(304, ControllerAxis::LEFT_X, -32768),
        axis(304, ControllerAxis::TRIGGER_RIGHT, 32767),
        event(305, Kind::FocusLost),
        event(306, Kind::FocusGained),
    };
    EXPECT_EQ(*events, expected);
}

TEST(Replay, FormattedLinesReadBackAsTheSameEvents) {
    // The coordinates are halves, quarters and whole numbers, which a float holds exactly, so the
    // comparison at the end can ask for equality after the trip through decimal text.
    std::vector<InputEvent> events = {event(0, Kind::TouchBegin, 1, {12.25f, 470.5f}),
                                      event(7, Kind::TouchEnd, 1, {799, 0}),
                                      event(7, Kind::PointerMove, 0, {0.5f, 479}),
                                      event(8, Kind::KeyRelease, 6), event(9, Kind::Background)};
    const KeyCode keys[] = {KeyCode::BACK,        KeyCode::SPACE,    KeyCode::LEFT_ARROW,
                            KeyCode::RIGHT_ARROW, KeyCode::UP_ARROW, KeyCode::DOWN_ARROW,
                            KeyCode::ENTER,       KeyCode::KEY_A,    KeyCode::KEY_D,
                            KeyCode::KEY_P,       KeyCode::KEY_S,    KeyCode::KEY_W};
    // Events are added with frames that never go down (10 for presses, 11 for releases, then 12
    // and on), because parseReplay returns them in frame order. A later addition with a lower
    // frame would come back in another place and fail the comparison.
    for (Kind kind : {Kind::KeyDown, Kind::KeyUp})
        for (KeyCode code : keys)
            events.push_back(key(kind == Kind::KeyDown ? 10 : 11, kind, code));
    // Counting from 0 to DPAD_RIGHT needs button values without gaps, since formatReplayLine
    // throws for a number that has no name.
    for (Kind kind : {Kind::PadDown, Kind::PadUp})
        for (int b = 0; b <= int(ControllerButton::DPAD_RIGHT); ++b)
            events.push_back(button(kind == Kind::PadDown ? 12 : 13, kind, ControllerButton(b)));
    // Each axis gets a value of its own, so two swapped axes would show. Axis 0 gives 0 * 1000 -
    // 2500 = -2500, the leftx line looked for below.
    for (int a = 0; a <= int(ControllerAxis::TRIGGER_RIGHT); ++a)
        events.push_back(axis(14, ControllerAxis(a), a * 1000 - 2500));
    events.push_back(event(15, Kind::FocusLost));
    events.push_back(event(16, Kind::FocusGained));
    // This frame is above 2147483647, the largest signed 32-bit number, so both writing and
    // reading have to treat frames as unsigned.
    events.push_back(event(4000000000u, Kind::Foreground));
    std::string text;
    for (const InputEvent& e : events)
        text += formatReplayLine(e) + "\n";
    // The round trip alone would pass if writer and reader shared the same wrong spelling, so
    // three lines are checked as literal text.
    EXPECT_NE(text.find("10 key-down Left\n"), std::string::npos) << text;
    EXPECT_NE(text.find("13 pad-up dpleft\n"), std::string::npos) << text;
    EXPECT_NE(text.find("14 pad-axis leftx -2500\n"), std::string::npos) << text;
    std::string error;
    auto read = parseReplay(text, "recorded", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, events);
}

TEST(Replay, EveryKeyNameTheRecorderWritesReadsBack) {
    // Some names contain a space, such as "Left Shift", so the reader has to take the name as the
    // rest of the line and not as one word.
    std::vector<std::string> names = {"Left",        "Right",      "Up",        "Down",
                                      "Space",       "Return",     "Escape",    "Tab",
                                      "Backspace",   "Left Shift", "Left Ctrl", "Left Alt",
                                      "Right Shift", "Right Ctrl", "Right Alt"};
    for (char c = 'A'; c <= 'Z'; ++c)
        names.push_back(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c)
        names.push_back(std::string(1, c));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::optional<KeyCode> code = keyNamed(name);
        // The code is dereferenced below, so an unknown name must stop the test here.
        ASSERT_TRUE(code);
        for (Kind kind : {Kind::KeyDown, Kind::KeyUp}) {
            // The name goes to a code and back to text, which must give the same name again. Two
            // names sharing a code would fail here, as one of them would come back as the other.
            std::string line = formatReplayLine(key(5, kind, *code));
            EXPECT_EQ(line,
                      std::string(kind == Kind::KeyDown ? "5 key-down " : "5 key-up ") + name);
            std::string error;
            // The two spaces before the comment must not become part of the key name.
            auto read = parseReplay(line + "  # with a comment\n", "recorded", error);
            ASSERT_TRUE(read) << error;
            EXPECT_EQ(*read, std::vector<InputEvent>{key(5, kind, *code)});
        }
    }
}

TEST(Replay, MalformedLinesNameTheFileLineAndProblem) {
    // `problem` is the message without its "bad.replay:3: " prefix, which the loop adds.
    struct Case {
        const char* line;
        const char* problem;
    };
    // Extra words are treated in two ways. Events with a fixed number of fields name the first
    // word left over: "pointer-move 0 1 2" takes 0 and 1 as x and y and complains of "2". A key
    // name runs to the end of the line, so "Left Right" is reported as one unknown key. Names of
    // events and buttons are case-sensitive: "pad-up A" fails where "a" is read. The axis values
    // 32768 and -32769 are one step outside the range on either side.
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
        {"3 pointer-move 1", "pointer-move needs x y in scene units"},
        {"3 pointer-move 0 1 2", "unexpected \"2\" at the end"},
        {"3 key-release", "key-release needs a key code"},
        {"3 key-release back", "key-release needs a key code"},
        {"3 background now", "unexpected \"now\" at the end"},
        {"3 touch-begin 0 1 2 3", "unexpected \"3\" at the end"},
        {"3 key-down", "key-down needs a key name"},
        {"3 key-up F99", "unknown key \"F99\""},
        {"3 key-down lefty", "unknown key \"lefty\""},
        {"3 key-down Spacebar", "unknown key \"Spacebar\""},
        {"3 key-down Left Right", "unknown key \"Left Right\""},
        {"3 pad-down", "pad-down needs a controller button name"},
        {"3 pad-up A", "unknown controller button \"A\""},
        {"3 pad-down misc1", "unknown controller button \"misc1\""},
        {"3 pad-axis", "pad-axis needs a controller axis name"},
        {"3 pad-axis stick 0", "unknown controller axis \"stick\""},
        {"3 pad-axis leftx", "pad-axis needs a value from -32768 to 32767"},
        {"3 pad-axis leftx 32768", "pad-axis needs a value from -32768 to 32767"},
        {"3 pad-axis lefty -32769", "pad-axis needs a value from -32768 to 32767"},
        {"3 pad-axis lefty 0.5", "pad-axis needs a value from -32768 to 32767"},
        {"3 focus-lost now", "unexpected \"now\" at the end"},
    };
    // The bad line comes third, after a comment and a good event, so the reported number must
    // count comment lines too. Good lines around it do not help: one bad line means no events at
    // all.
    for (const Case& c : cases) {
        std::string error;
        auto events =
            parseReplay(std::string("# first\n0 background\n") + c.line + "\n5 foreground\n",
                        "bad.replay", error);
        EXPECT_FALSE(events) << c.line;
        EXPECT_EQ(error, std::string("bad.replay:3: ") + c.problem) << c.line;
    }
}

TEST(Replay, FormattingAKeyOrButtonWithoutANameIsRefused) {
    // A line without a name could not be read back, so formatting throws instead of writing it.
    // NONE stands for the keys and 99 for the buttons.
    EXPECT_THROW(formatReplayLine(key(1, Kind::KeyDown, KeyCode::NONE)), std::logic_error);
    EXPECT_THROW(formatReplayLine(event(1, Kind::PadUp, 99)), std::logic_error);
}

// Only a regular file is read, and a line longer than any event is refused, so a device or a
// runaway file cannot make the reader take memory without bound.
TEST(ReplayFile, RefusesWhatIsNoRegularFileAndOverLongLines) {
    namespace fs = std::filesystem;
    // The folder name is fixed, so whatever an interrupted run left there is removed before the
    // files are written.
    fs::path dir = fs::temp_directory_path() / "nimbolark-replay-files";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before anything reads it.
    std::ofstream(dir / "good.replay") << "0 background\r\n5 foreground\n";
    std::ofstream(dir / "long.replay")
        << "0 background\n1 focus-lost" << std::string(2000, ' ') << "\n";
    // /dev/zero exists and can be opened, but never ends and never gives a newline, so it has to
    // be turned away by its file type before reading. The long line is the one refusal that comes
    // with a line number.
    const struct {
        std::string path;
        std::string error;
    } refused[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {(dir / "folder").string(), (dir / "folder").string() + ": not a regular file"},
        {(dir / "none.replay").string(), (dir / "none.replay").string() + ": not found"},
        {(dir / "long.replay").string(),
         (dir / "long.replay").string() + ":2: line longer than 1024 characters"},
    };
    for (const auto& c : refused) {
        std::string error;
        EXPECT_FALSE(readReplayFile(c.path, error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    auto events = readReplayFile((dir / "good.replay").string(), error);
    ASSERT_TRUE(events) << error;
    EXPECT_EQ(events->size(), 2u);
    // A failed ASSERT returns before this line and leaves the folder behind; the remove_all at the
    // start of the next run clears it.
    fs::remove_all(dir);
}
