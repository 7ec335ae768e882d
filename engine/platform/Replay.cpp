/*
 * Turns replay text into input events and events back into text, with one table giving each
 * event's name and the arguments that follow it. Reading goes from readReplayFile, which checks
 * and loads the file, to parseReplay, which splits, strips and sorts, to parseLine, which reads
 * one event through readArgs. The first malformed line ends the reading, and its problem travels
 * up to be prefixed with file and line. formatReplayLine uses the table the other way for
 * ReplayRecorder, so a new form of arguments needs a case both there and in readArgs.
 */
#include "engine/platform/Replay.h"

#include "engine/platform/InputNames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

// What follows an event's name on its line.
enum class Args { None, Touch, Point, KeyCode, Key, Button, Axis };

struct KindName {
    InputEvent::Kind kind;
    const char* name;
    Args args;
};
// Every InputEvent::Kind has a row here, and a new one needs its own: kindOf dereferences its
// search result directly.
constexpr std::array<KindName, 14> kindNames = {{
    {InputEvent::Kind::TouchBegin, "touch-begin", Args::Touch},
    {InputEvent::Kind::TouchMove, "touch-move", Args::Touch},
    {InputEvent::Kind::TouchEnd, "touch-end", Args::Touch},
    {InputEvent::Kind::PointerMove, "pointer-move", Args::Point},
    {InputEvent::Kind::KeyRelease, "key-release", Args::KeyCode},
    {InputEvent::Kind::KeyDown, "key-down", Args::Key},
    {InputEvent::Kind::KeyUp, "key-up", Args::Key},
    {InputEvent::Kind::PadDown, "pad-down", Args::Button},
    {InputEvent::Kind::PadUp, "pad-up", Args::Button},
    {InputEvent::Kind::PadAxis, "pad-axis", Args::Axis},
    {InputEvent::Kind::FocusLost, "focus-lost", Args::None},
    {InputEvent::Kind::FocusGained, "focus-gained", Args::None},
    {InputEvent::Kind::Background, "background", Args::None},
    {InputEvent::Kind::Foreground, "foreground", Args::None},
}};

const KindName* findKind(const std::string& name) {
    for (const KindName& k : kindNames)
        if (name == k.name) return &k;
    return nullptr;
}

const KindName& kindOf(InputEvent::Kind kind) {
    return *std::find_if(kindNames.begin(), kindNames.end(),
                         [kind](const KindName& k) { return k.kind == kind; });
}

// Reads a whole word as a number; false when the word is missing or has other characters.
template <class T> bool readNumber(std::istringstream& in, T& value) {
    std::string word;
    if (!(in >> word)) return false;
    std::istringstream number(word);
    // A good read must also use up the word: "12abc" leaves 'a' and "1.5" read as an int leaves
    // '.', so both are refused.
    return number >> value && number.peek() == EOF;
}

// The rest of the line, its words joined by single spaces: a key's name ("Left Shift").
std::string restOfLine(std::istringstream& in) {
    std::string words, word;
    while (in >> word)
        words += (words.empty() ? "" : " ") + word;
    return words;
}

// Reads a name that `lookup` knows as a `what` ("key", "controller button") into `id`: one
// word, or the rest of the line for a key.
template <class Lookup>
bool readName(std::istringstream& in, Lookup lookup, const std::string& what, const KindName& kind,
              int& id, std::string& problem) {
    std::string word;
    // Key names may hold spaces, so a key takes all the remaining words. Other names take one
    // word, and parseLine reports whatever is left after it.
    if (kind.args == Args::Key)
        word = restOfLine(in);
    else
        in >> word;
    if (word.empty()) {
        problem = std::string(kind.name) + " needs a " + what + " name";
        return false;
    }
    auto found = lookup(word);
    if (!found) {
        problem = "unknown " + what + " \"" + word + "\"";
        return false;
    }
    id = int(*found);
    return true;
}

bool readPoint(std::istringstream& in, Vec2& point) {
    // Infinities and NaN are refused even where the stream's own number reading would accept them.
    return readNumber(in, point.x) && readNumber(in, point.y) && std::isfinite(point.x) &&
           std::isfinite(point.y);
}

bool readTouch(std::istringstream& in, const KindName& kind, InputEvent& event,
               std::string& problem) {
    // The chain reads the words in their order on the line, id, x, y, and stops at the first bad
    // one.
    if (readNumber(in, event.id) && event.id >= 0 && readPoint(in, event.location)) return true;
    problem = std::string(kind.name) + " needs a touch id and x y in scene units";
    return false;
}

bool readAxis(std::istringstream& in, const KindName& kind, InputEvent& event,
              std::string& problem) {
    // readName has already set its own problem when it fails, so the message below is for the
    // value alone.
    if (!readName(in, axisNamed, "controller axis", kind, event.id, problem)) return false;
    if (readNumber(in, event.value) && event.value >= -32768 && event.value <= 32767) return true;
    problem = std::string(kind.name) + " needs a value from -32768 to 32767";
    return false;
}

// Reads what follows the event's name; false with `problem` set when it is malformed.
bool readArgs(std::istringstream& in, const KindName& kind, InputEvent& event,
              std::string& problem) {
    switch (kind.args) {
    case Args::None:
        return true;
    case Args::Touch:
        return readTouch(in, kind, event, problem);
    case Args::Point:
        if (readPoint(in, event.location)) return true;
        problem = std::string(kind.name) + " needs x y in scene units";
        return false;
    case Args::KeyCode:
        if (readNumber(in, event.id) && event.id >= 0) return true;
        problem = std::string(kind.name) + " needs a key code";
        return false;
    case Args::Key:
        return readName(in, keyNamed, "key", kind, event.id, problem);
    case Args::Button:
        return readName(in, buttonNamed, "controller button", kind, event.id, problem);
    case Args::Axis:
        return readAxis(in, kind, event, problem);
    }
    return false;
}

// The event on one line (comment removed), or the reason it is malformed.
std::optional<InputEvent> parseLine(const std::string& line, std::string& problem) {
    std::istringstream in(line);
    InputEvent event;
    long long frame = 0;
    // Read as a signed 64-bit number so that "-1" is seen as negative; read straight into an
    // unsigned it would wrap to 4294967295. The upper bound is the largest 32-bit value, which
    // keeps the cast below exact.
    if (!readNumber(in, frame) || frame < 0 || frame > 0xffffffffLL) {
        problem = "expected a frame number first";
        return std::nullopt;
    }
    event.frame = unsigned(frame);
    std::string name;
    in >> name;
    // A line that ends after its frame leaves the name empty, which matches no row, so both
    // failures arrive here and get separate messages.
    const KindName* kind = findKind(name);
    if (!kind) {
        problem = name.empty() ? "missing event after the frame" : "unknown event \"" + name + "\"";
        return std::nullopt;
    }
    event.kind = kind->kind;
    if (!readArgs(in, *kind, event, problem)) return std::nullopt;
    std::string extra;
    // Catches words beyond the event's arguments: "110 focus-lost now" fails with unexpected "now"
    // at the end.
    if (in >> extra) {
        problem = "unexpected \"" + extra + "\" at the end";
        return std::nullopt;
    }
    return event;
}

// A name for the event's key, button or axis; one it has not is the caller's mistake.
std::string nameOf(const char* name, const InputEvent& event) {
    // Throws because a line written without the name could not be read back by readName.
    if (!name || !*name)
        throw std::logic_error("formatReplayLine: " + std::string(kindOf(event.kind).name) +
                               " of code " + std::to_string(event.id) + ", which has no name");
    return name;
}

} // namespace

std::optional<std::vector<InputEvent>>
parseReplay(const std::string& text, const std::string& fileName, std::string& error) {
    std::vector<InputEvent> events;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the line in the
    // file.
    for (int number = 1; std::getline(lines, line); ++number) {
        // Checked before the comment is cut off, so a comment counts towards the limit.
        if (line.size() > maxReplayLine) {
            error = fileName + ":" + std::to_string(number) + ": line longer than " +
                    std::to_string(maxReplayLine) + " characters";
            return std::nullopt;
        }
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        // '\r' counts as blank, so an empty line with a Windows line ending is skipped as well.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string problem;
        std::optional<InputEvent> event = parseLine(line, problem);
        if (!event) {
            error = fileName + ":" + std::to_string(number) + ": " + problem;
            return std::nullopt;
        }
        events.push_back(*event);
    }
    // The sort must be stable: events of one frame, such as a touch that begins and ends in it,
    // have to keep their file order. Frames 30, 12, 30 become 12, then the first 30, then the
    // second.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return events;
}

std::optional<std::vector<InputEvent>> readReplayFile(const std::string& path, std::string& error) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    // The type is checked before opening, since opening a pipe could block and a directory has no
    // text to read.
    if (!std::filesystem::is_regular_file(status)) {
        error = path + (std::filesystem::exists(status) ? ": not a regular file" : ": not found");
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(path, ec);
    // Checked before the buffer is allocated, so the limit also bounds the memory taken here.
    if (size > maxReplayBytes) {
        error = path + ": larger than " + std::to_string(maxReplayBytes >> 20) + " MiB";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(size_t(size), '\0');
    // A file that shrank after its size was taken ends the read early with eof set; that is
    // accepted, and the text is cut to the bytes that arrived. Other failures, a file that did not
    // open among them, are errors.
    if (!in.read(text.data(), std::streamsize(text.size())) && !in.eof()) {
        error = path + ": cannot read the replay file";
        return std::nullopt;
    }
    text.resize(size_t(in.gcount()));
    return parseReplay(text, path, error);
}

// Gives the line without its newline, which record adds: a TouchMove at frame 7 with id 1 at
// (10.5, 20) becomes "7 touch-move 1 10.5 20". A key, button or axis without a name throws
// std::logic_error from nameOf.
std::string formatReplayLine(const InputEvent& event) {
    const KindName& kind = kindOf(event.kind);
    std::string line = std::to_string(event.frame) + " " + kind.name;
    // The longest text is a touch: 12 characters for the id with its space and 13 for each
    // coordinate, such as " -1.17549e-38", so 38 and the terminator fit.
    char numbers[64];
    switch (kind.args) {
    case Args::None:
        break;
    case Args::Touch:
        std::snprintf(numbers, sizeof numbers, " %d %g %g", event.id, event.location.x,
                      event.location.y);
        line += numbers;
        break;
    case Args::Point:
        std::snprintf(numbers, sizeof numbers, " %g %g", event.location.x, event.location.y);
        line += numbers;
        break;
    case Args::KeyCode:
        line += " " + std::to_string(event.id);
        break;
    case Args::Key:
        line += " " + nameOf(keyName(KeyCode(event.id)), event);
        break;
    case Args::Button:
        line += " " + nameOf(buttonName(ControllerButton(event.id)), event);
        break;
    case Args::Axis:
        line += " " + nameOf(axisName(ControllerAxis(event.id)), event) + " " +
                std::to_string(event.value);
        break;
    }
    return line;
}

bool ReplayRecorder::open(const std::string& path) {
    out_.open(path, std::ios::trunc);
    // The heading starts with '#', so parseReplay skips it. Flushing it at once lets the result
    // cover a failed first write as well as a failed open.
    out_ << "# recorded input: FRAME EVENT [ID X Y | X Y | CODE | NAME [VALUE]]; x, y in scene "
            "units\n"
         << std::flush;
    return bool(out_);
}

void ReplayRecorder::record(const InputEvent& event) {
    // Each line is flushed so that a run that ends abruptly keeps what was recorded so far. After
    // a failed write the stream stays in its failed state, later events are dropped, and failed()
    // reports it.
    if (out_) out_ << formatReplayLine(event) << '\n' << std::flush;
}

} // namespace engine
