#include "engine/platform/Replay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace engine {

namespace {

struct KindName {
    InputEvent::Kind kind;
    const char* name;
    bool touch;
};
constexpr std::array<KindName, 6> kindNames = {{
    {InputEvent::Kind::TouchBegin, "touch-begin", true},
    {InputEvent::Kind::TouchMove, "touch-move", true},
    {InputEvent::Kind::TouchEnd, "touch-end", true},
    {InputEvent::Kind::KeyRelease, "key-release", false},
    {InputEvent::Kind::Background, "background", false},
    {InputEvent::Kind::Foreground, "foreground", false},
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
    return number >> value && number.peek() == EOF;
}

// The event on one line (comment removed), or the reason it is malformed.
std::optional<InputEvent> parseLine(const std::string& line, std::string& problem) {
    std::istringstream in(line);
    InputEvent event;
    long long frame = 0;
    if (!readNumber(in, frame) || frame < 0 || frame > 0xffffffffLL) {
        problem = "expected a frame number first";
        return std::nullopt;
    }
    event.frame = unsigned(frame);
    std::string name;
    in >> name;
    const KindName* kind = findKind(name);
    if (!kind) {
        problem = name.empty() ? "missing event after the frame" : "unknown event \"" + name + "\"";
        return std::nullopt;
    }
    event.kind = kind->kind;
    if (kind->touch) {
        if (!readNumber(in, event.id) || event.id < 0 || !readNumber(in, event.location.x) ||
            !readNumber(in, event.location.y) || !std::isfinite(event.location.x) ||
            !std::isfinite(event.location.y)) {
            problem = std::string(kind->name) + " needs a touch id and x y in scene units";
            return std::nullopt;
        }
    } else if (event.kind == InputEvent::Kind::KeyRelease) {
        if (!readNumber(in, event.id) || event.id < 0) {
            problem = "key-release needs a key code";
            return std::nullopt;
        }
    }
    std::string extra;
    if (in >> extra) {
        problem = "unexpected \"" + extra + "\" at the end";
        return std::nullopt;
    }
    return event;
}

} // namespace

std::optional<std::vector<InputEvent>>
parseReplay(const std::string& text, const std::string& fileName, std::string& error) {
    std::vector<InputEvent> events;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string problem;
        std::optional<InputEvent> event = parseLine(line, problem);
        if (!event) {
            error = fileName + ":" + std::to_string(number) + ": " + problem;
            return std::nullopt;
        }
        events.push_back(*event);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return events;
}

std::string formatReplayLine(const InputEvent& event) {
    const KindName& kind = kindOf(event.kind);
    std::string line = std::to_string(event.frame) + " " + kind.name;
    if (kind.touch) {
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, " %d %g %g", event.id, event.location.x,
                      event.location.y);
        line += numbers;
    } else if (event.kind == InputEvent::Kind::KeyRelease) {
        line += ' ';
        line += std::to_string(event.id);
    }
    return line;
}

bool ReplayRecorder::open(const std::string& path) {
    out_.open(path, std::ios::trunc);
    if (out_) out_ << "# recorded input: FRAME EVENT [ID X Y | CODE]; x, y in scene units\n";
    return bool(out_);
}

void ReplayRecorder::record(const InputEvent& event) {
    if (out_) out_ << formatReplayLine(event) << '\n' << std::flush;
}

} // namespace engine
