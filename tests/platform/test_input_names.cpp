// Key names, as settings and replays give them: SDL's scancode names, in any case.
#include "engine/platform/InputNames.h"
#include "engine/platform/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

using engine::KeyCode;
using engine::keyName;
using engine::keyNamed;

namespace {
std::string changedCase(std::string name, int (*change)(int)) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [change](unsigned char c) { return char(change(c)); });
    return name;
}
KeyCode other(SDL_Scancode place) {
    return KeyCode(int(KeyCode::OTHER_KEYS) + place);
}
} // namespace

TEST(KeyNames, MatchInAnyCaseIncludingFunctionAndKeypadKeys) {
    struct Case {
        const char* name;
        std::optional<KeyCode> code;
    };
    const Case cases[] = {
        {"space", KeyCode::SPACE},
        {"LEFT", KeyCode::LEFT_ARROW},
        {"a", KeyCode::KEY_A},
        {"left shift", KeyCode::LEFT_SHIFT},
        {"F5", other(SDL_SCANCODE_F5)},
        {"f12", other(SDL_SCANCODE_F12)},
        {"Keypad 7", other(SDL_SCANCODE_KP_7)},
        {"keypad +", other(SDL_SCANCODE_KP_PLUS)},
        {"Keypad Enter", KeyCode::ENTER}, // the same key to the game as Return
        {"Home", other(SDL_SCANCODE_HOME)},
        {"Spacebar", std::nullopt},
        {"F", KeyCode(int(KeyCode::KEY_A) + 5)},
        {"F99", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyNamed(c.name), c.code) << '"' << c.name << '"';
}

// Every place SDL names can be bound and recorded: its name, in any case, finds its code, and
// that code's name finds it again. (Where SDL gives two places one name, as Return, the first
// is the one named.)
TEST(KeyNames, EveryScancodeSdlNamesHasACodeThatReadsBack) {
    std::set<std::string> names;
    for (int i = SDL_SCANCODE_UNKNOWN + 1; i < SDL_NUM_SCANCODES; ++i) {
        auto place = SDL_Scancode(i);
        std::string name = SDL_GetScancodeName(place);
        if (name.empty() || !names.insert(changedCase(name, ::tolower)).second) continue;
        KeyCode code = engine::keyCodeFor(place);
        ASSERT_NE(code, KeyCode::NONE) << name;
        for (const std::string& spelling :
             {name, changedCase(name, ::tolower), changedCase(name, ::toupper)})
            EXPECT_EQ(keyNamed(spelling), code) << spelling;
        ASSERT_NE(keyName(code), nullptr) << name;
        EXPECT_EQ(keyNamed(keyName(code)), code) << name;
    }
    EXPECT_GT(names.size(), 200u) << "SDL names the function keys, the keypad and the media keys";
}
