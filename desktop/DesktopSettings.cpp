/*
 * Turns the entries of a loaded settings file into key bindings, run options and the rival switch,
 * and writes the window's placement back into such a file. Small readers look up one key at a
 * time: a missing key is passed over in silence, while a bad value adds a message to the caller's
 * list and leaves the current setting alone. One bad entry therefore does not keep the others from
 * taking effect.
 */
#include "DesktopSettings.h"

#include "engine/platform/InputNames.h"
#include "game/KeyBindings.h"
#include "game/Race.h"

#include <charconv>
#include <optional>

using engine::RunOptions;
using engine::SettingsFile;

namespace {
using Action = KeyBindings::Action;
struct BoundAction {
    const char* key;
    Action action;
};
// An action added here needs its key in knownKeys() too, the list the file is loaded with.
constexpr BoundAction boundActions[] = {
    {"keys.left", Action::Left},   {"keys.right", Action::Right}, {"keys.jump", Action::Jump},
    {"keys.pause", Action::Pause}, {"keys.rival", Action::Rival}, {"keys.select", Action::Select},
    {"keys.back", Action::Back}};

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    // Blank text is caught first, since substr() throws when its start is npos. For " A " both
    // positions are 1, which gives one character.
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

std::string where(const SettingsFile& file, const char* key, int line) {
    return file.path() + ":" + std::to_string(line) + ": " + key + ": ";
}

// Binds one action from a comma-separated list, replacing its keys as a whole or not at all.
void bindKeys(const SettingsFile& file, const BoundAction& bound,
              std::vector<std::string>& problems) {
    auto entry = file.get(bound.key);
    if (!entry) return;
    std::vector<KeyBindings::Key> keys;
    size_t start = 0;
    // For "Left, A" (7 characters) start goes 0, 5, 8 and the loop ends. The <= lets a trailing
    // comma yield an empty last name instead of being dropped unseen.
    while (start <= entry->value.size()) {
        size_t comma = entry->value.find(',', start);
        // Without a further comma the count is huge, and substr() cuts it to the end of the text.
        std::string name = trimmed(entry->value.substr(start, comma - start));
        start = comma == std::string::npos ? entry->value.size() + 1 : comma + 1;
        auto code = engine::keyNamed(name);
        if (!code) {
            problems.push_back(where(file, bound.key, entry->line) + "unknown key \"" + name +
                               "\" (names as SDL gives them: Left, Space, A, 1, Left Shift)");
            // Leaving before bind() keeps the action's earlier keys, even when names before the
            // bad one were good.
            return;
        }
        keys.push_back({*code, engine::keyName(*code)}); // as SDL spells it
    }
    KeyBindings::bind(bound.action, std::move(keys));
}

// False, leaving `value`, when the file does not give it or gives no fitting number.
bool readNumber(const SettingsFile& file, const char* key, int low, int high, int& value,
                std::vector<std::string>& problems) {
    auto entry = file.get(key);
    if (!entry) return false;
    int number = 0;
    const std::string& text = entry->value;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end check refuses trailing text such as "12px", and ec also covers numbers too large for
    // an int.
    if (ec != std::errc() || end != text.data() + text.size() || number < low || number > high) {
        problems.push_back(where(file, key, entry->line) + "expected a whole number from " +
                           std::to_string(low) + " to " + std::to_string(high));
        return false;
    }
    value = number;
    return true;
}

// Empty both for a missing key and for a bad value, so callers can tell "not given" from false.
std::optional<bool> readSwitch(const SettingsFile& file, const char* key,
                               std::vector<std::string>& problems) {
    auto entry = file.get(key);
    if (!entry) return std::nullopt;
    if (entry->value == "true" || entry->value == "false") return entry->value == "true";
    problems.push_back(where(file, key, entry->line) + "expected true or false");
    return std::nullopt;
}
} // namespace

const std::vector<std::string>& DesktopSettings::knownKeys() {
    static const std::vector<std::string> keys = {
        "keys.left",   "keys.right",        "keys.jump",    "keys.pause",    "keys.rival",
        "keys.select", "keys.back",         "window.width", "window.height", "window.x",
        "window.y",    "window.fullscreen", "audio.music",  "audio.effects", "race.rival"};
    return keys;
}

void DesktopSettings::apply(const SettingsFile& file, RunOptions& options,
                            std::vector<std::string>& problems) {
    for (const BoundAction& bound : boundActions)
        bindKeys(file, bound, problems);
    // A width already set wins, and the file's size is then not even read. The lowest sizes
    // accepted are above 0, so 0 below means "not read", and half a size is ignored.
    if (options.width == 0) {
        int width = 0, height = 0;
        readNumber(file, "window.width", 320, 16384, width, problems);
        readNumber(file, "window.height", 240, 16384, height, problems);
        if (width && height) options.width = width, options.height = height;
    }
    int x = 0, y = 0;
    // Here 0 and negative numbers are valid positions, so the results are kept as flags. Both are
    // read before the test, so that each can report its own problem.
    bool readX = readNumber(file, "window.x", -32768, 32767, x, problems);
    bool readY = readNumber(file, "window.y", -32768, 32767, y, problems);
    if (readX && readY) options.windowX = x, options.windowY = y;
    readNumber(file, "audio.music", 0, 100, options.musicVolume, problems);
    readNumber(file, "audio.effects", 0, 100, options.effectsVolume, problems);
    // The file can turn fullscreen on, but its false does not undo a fullscreen already chosen.
    if (auto full = readSwitch(file, "window.fullscreen", problems))
        options.fullscreen = options.fullscreen || *full;
    if (auto rival = readSwitch(file, "race.rival", problems)) Race::setRivalShown(*rival);
}

void DesktopSettings::remember(SettingsFile& file, const engine::WindowPlacement& placement) {
    file.set("window.width", std::to_string(placement.width));
    file.set("window.height", std::to_string(placement.height));
    // A position is written as a pair or not at all, matching how apply() reads it.
    if (placement.x && placement.y) {
        file.set("window.x", std::to_string(*placement.x));
        file.set("window.y", std::to_string(*placement.y));
    }
    file.set("window.fullscreen", placement.fullscreen ? "true" : "false");
}
