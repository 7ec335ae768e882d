/*
 * Turns the program's arguments into a CommandLine: options to run with, a request for help or the
 * version, or an error text. Each argument is split at its '=', looked up among the options that
 * take a value and then tried as a plain flag, and the first one that fits neither ends the parse.
 * Options that clash are looked for only after the loop, when all of them are known. The default
 * save path and the help text are made here too.
 */
#include "engine/platform/CommandLine.h"

#include "engine/platform/XdgDirs.h"

#include <charconv>
#include <functional>
#include <map>
#include <optional>

namespace engine {

namespace {

// True only if the whole text is a number that fits T: "12px", " 12", "+12" and an empty text
// fail. Even so, "12px" leaves 12 in `value`, so callers must go by the result.
template <class T> bool parseNumber(const std::string& text, T& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parsePositive(const std::string& text, int& value) {
    return parseNumber(text, value) && value > 0;
}

bool parseSize(const std::string& text, RunOptions& options) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    constexpr int largest = 16384;
    // Each side must be a whole number by itself, so "800x" and "800x480x2" fail. The options are
    // written only once both sides have passed.
    if (!parsePositive(text.substr(0, x), w) || !parsePositive(text.substr(x + 1), h) ||
        w > largest || h > largest)
        return false;
    options.width = w;
    options.height = h;
    return true;
}

bool parseScreenshotAt(const std::string& text, RunOptions& options) {
    size_t colon = text.find(':');
    unsigned frame = 0;
    // Split at the first colon, so the file name may hold more of them: "120:menu.png" is frame
    // 120 and menu.png. Frame 0 is allowed, an empty file name is not.
    if (colon == std::string::npos || colon + 1 == text.size() ||
        !parseNumber(text.substr(0, colon), frame))
        return false;
    options.screenshotsAt.push_back({frame, text.substr(colon + 1)});
    return true;
}

// An option with a value: how to store it, and what the value should look like.
struct ValueOption {
    // Shown to the user after "needs a value:" and after "expected", so it has to read well in
    // both places.
    const char* expected;
    // May store a value before rejecting it, because a false result makes the parser throw all the
    // options away.
    std::function<bool(const std::string&, RunOptions&)> apply;
};

bool setText(std::string& field, const std::string& value) {
    field = value;
    return !value.empty();
}

const std::map<std::string, ValueOption>& valueOptions() {
    static const std::map<std::string, ValueOption> table = {
        {"--size", {"WIDTHxHEIGHT in pixels, e.g. 800x480", parseSize}},
        {"--level",
         {"a level number from 1",
          [](const std::string& v, RunOptions& o) { return parsePositive(v, o.startLevel); }}},
        {"--frames",
         {"a number of frames from 1",
          [](const std::string& v, RunOptions& o) {
              int frames = 0;
              if (!parsePositive(v, frames)) return false;
              // Set only when the option is given, since conflictOf() takes an unset count to mean
              // a run without a frame limit.
              o.frames = unsigned(frames);
              return true;
          }}},
        {"--replay", {"a file", [](auto& v, auto& o) { return setText(o.replayFile, v); }}},
        {"--record", {"a file", [](auto& v, auto& o) { return setText(o.recordFile, v); }}},
        {"--screenshot", {"a file", [](auto& v, auto& o) { return setText(o.screenshotFile, v); }}},
        {"--screenshot-at", {"FRAME:FILE, e.g. 120:menu.png", parseScreenshotAt}},
        {"--trace", {"a file", [](auto& v, auto& o) { return setText(o.traceFile, v); }}},
        {"--save", {"a file", [](auto& v, auto& o) { return setText(o.saveFile, v); }}},
        {"--map", {"a map file", [](auto& v, auto& o) { return setText(o.mapFile, v); }}},
        {"--settings", {"a file", [](auto& v, auto& o) { return setText(o.settingsFile, v); }}},
        {"--res",
         {"a directory",
          [](const std::string& v, RunOptions& o) {
              o.resourceDirs.push_back(v);
              return !v.empty();
          }}},
    };
    return table;
}

// Starts from a fresh CommandLine, so nothing parsed before the error is carried along.
CommandLine failure(std::string error) {
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.error = std::move(error);
    return result;
}

// Options that parse alone but cannot work together; empty when they can.
std::string conflictOf(const RunOptions& o) {
    if (o.headless && !o.frames && o.replayFile.empty())
        return "--headless needs --frames N or --replay FILE: with neither it never ends";
    // Frames count from 0, so --frames 600 ends with frame 599: a screenshot at 599 is fine and
    // one at 600 is a conflict. Without --frames there is no end to check against.
    for (const ScreenshotRequest& shot : o.screenshotsAt)
        if (o.frames && shot.frame >= *o.frames)
            return "--screenshot-at " + std::to_string(shot.frame) + ":" + shot.file +
                   ": the run ends before that frame (--frames " + std::to_string(*o.frames) +
                   " runs frames 0 to " + std::to_string(*o.frames - 1) + ")";
    return {};
}

// Sets what an option without a value asks for; false for any other word.
bool applyFlag(const std::string& arg, CommandLine& result) {
    // Help and version do not stop the parse: a bad option after them is still an error, and the
    // later of the two wins.
    if (arg == "--help" || arg == "-h")
        result.action = CommandLine::Action::Help;
    else if (arg == "--version")
        result.action = CommandLine::Action::Version;
    else if (arg == "--headless")
        result.options.headless = true;
    else if (arg == "--mute")
        result.options.mute = true;
    else if (arg == "--trace-objects")
        result.options.traceObjects = true;
    else if (arg == "--show-bodies")
        result.options.showBodies = true;
    else
        return false;
    return true;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args, const std::string& defaultSave) {
    CommandLine result;
    // Set before the loop so that --save can replace it.
    result.options.saveFile = defaultSave;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> joined; // the value of --option=value
        // Only words that start with "--" are split, and at the first '=', so --save=a=b gives the
        // value "a=b". The value is copied out before the name is cut short.
        if (size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            joined = arg.substr(equals + 1);
            arg.resize(equals);
        }
        if (auto it = valueOptions().find(arg); it != valueOptions().end()) {
            if (!joined && i + 1 == args.size())
                return failure(arg + " needs a value: " + it->second.expected);
            // The next argument is taken as it stands, even if it looks like an option, and the
            // loop then steps past it. A joined value may be empty, as in --save=, and is left for
            // the option to refuse.
            std::string value = joined ? *joined : args[++i];
            if (!it->second.apply(value, result.options))
                return failure(arg + " " + value + ": expected " + it->second.expected);
        } else if (joined && applyFlag(arg, result)) {
            // Reached by words such as --mute=1. Calling applyFlag() here serves to tell a known
            // flag from an unknown word; what it set is lost with the rest of `result`.
            return failure(arg + " takes no value (see --help)");
        } else if (joined || !applyFlag(arg, result)) {
            // With a joined value applyFlag() has already said no, so it is not asked again. Words
            // without dashes end up here as well.
            return failure("unknown option " + arg + " (see --help)");
        }
    }
    std::string conflict = conflictOf(result.options);
    // Clashes matter only for a real run: --headless --help has no end set, yet must still show
    // the help.
    if (result.action == CommandLine::Action::Run && !conflict.empty()) return failure(conflict);
    return result;
}

// xdgBaseDir picks the base directory from the two values; the folder and file name are added to
// it, giving a path that parseCommandLine can take as defaultSave.
std::string defaultSavePath(const char* xdgDataHome, const char* home) {
    return xdgBaseDir(xdgDataHome, home, "/.local/share") + "/nimbolark/progress.sqlite";
}

// Written by hand, not built from valueOptions() or applyFlag(), so a new or changed option needs
// its line here too. The raw string keeps its line breaks and spaces as typed.
std::string commandLineHelp(const std::string& program) {
    return "Usage: " + program + R"( [options]
  --headless              no window and no sound device; steps run as fast as they can
  --size WxH              screen size in pixels (window 1280x720, headless 800x480)
  --level N               start in level N, skipping the splash and the menu
  --map FILE              play a map file as a level (a draft: no progress is saved)
  --frames N              end after N frames
  --replay FILE           take input from a replay file
  --record FILE           write the input of this session as a replay file
  --screenshot FILE       save a PNG of the last frame
  --screenshot-at N:FILE  save a PNG of frame N (repeatable)
  --trace FILE            write a trace of logs, sounds, scenes and play state
  --trace-objects         add the map's tagged objects to the play state of the trace
  --save FILE             the saved-progress database
  --settings FILE         the settings file (window runs read ~/.config/nimbolark/settings.ini)
  --res DIR               search DIR for resources before the shipped ones (repeatable)
  --mute                  no sound device
  --show-bodies           outline the physics bodies over the picture (window, headless, screenshots)
  --help, --version
An option's value may also follow it after '=': --frames=600, --size=800x600.
)";
}

} // namespace engine
