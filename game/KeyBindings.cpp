/*
 * Holds one list of keys per action in a table indexed by Action; the lookups and the text for the
 * player read the lists that bind replaces.
 */
#include "game/KeyBindings.h"

#include <array>

using engine::KeyCode;

namespace {
using Action = KeyBindings::Action;
constexpr size_t actionCount = 7;

// The rows stand in the order of Action, and `actionCount` must match that enum. Being local, the
// table is built at its first use, so it is ready however early a caller comes.
std::array<std::vector<KeyBindings::Key>, actionCount>& table() {
    static std::array<std::vector<KeyBindings::Key>, actionCount> keys = {{
        {{KeyCode::LEFT_ARROW, "Left"}, {KeyCode::KEY_A, "A"}},
        {{KeyCode::RIGHT_ARROW, "Right"}, {KeyCode::KEY_D, "D"}},
        {{KeyCode::SPACE, "Space"}, {KeyCode::UP_ARROW, "Up"}, {KeyCode::KEY_W, "W"}},
        {{KeyCode::ESCAPE, "Escape"}, {KeyCode::KEY_P, "P"}},
        {{KeyCode::KEY_R, "R"}},
        {{KeyCode::ENTER, "Return"}, {KeyCode::SPACE, "Space"}},
        {{KeyCode::ESCAPE, "Escape"}, {KeyCode::BACKSPACE, "Backspace"}},
    }};
    return keys;
}
} // namespace

void KeyBindings::bind(Action action, std::vector<Key> keys) {
    table()[size_t(action)] = std::move(keys);
}

const std::vector<KeyBindings::Key>& KeyBindings::keys(Action action) {
    return table()[size_t(action)];
}

// A key may serve two actions, and the first in Action's order wins: by default Space gives Jump
// and Escape gives Pause. Whether they also mean Select or Back is a question for isBound.
std::optional<std::pair<Action, size_t>> KeyBindings::find(KeyCode code) {
    for (size_t action = 0; action < actionCount; ++action)
        for (size_t place = 0; place < table()[action].size(); ++place)
            if (table()[action][place].code == code) return std::pair(Action(action), place);
    return std::nullopt;
}

bool KeyBindings::isBound(Action action, KeyCode code) {
    for (const Key& key : keys(action))
        if (key.code == code) return true;
    return false;
}

std::string KeyBindings::names(Action action) {
    std::string text;
    for (const Key& key : keys(action))
        text += (text.empty() ? "" : " / ") + key.name;
    return text;
}
