#pragma once
// The words of a level map, as the game reads them and levelcheck checks them. tools/levels/levelc,
// nimbolark.tiled-project and tools/levels/tiled/objecttypes.xml write the same words (a test
// compares them).
#include <algorithm>
#include <array>
#include <string_view>

namespace levelformat {

// The shipped levels are res/maps/map1.tmx to map<levelCount>.tmx.
inline constexpr int levelCount = 30;

// Object groups.
inline constexpr const char* decorationGroup = "drash"; // its properties: the sky and background
inline constexpr const char* terrainGroup = "collision";
inline constexpr const char* itemGroup = "item";
inline constexpr const char* coinGroup = "coin";
inline constexpr const char* brickGroup = "bricks";
inline constexpr const char* monsterGroup = "obstacles";
inline constexpr const char* elevatorGroup = "elevators";
inline constexpr std::array<std::string_view, 7> objectGroups = {
    decorationGroup, terrainGroup, itemGroup, coinGroup, brickGroup, monsterGroup, elevatorGroup};

// The "type" of an "item" object. Code 7 is not used.
enum ItemCode {
    ITEM_KEY = 1,
    ITEM_CHEST = 2,
    ITEM_START = 3,
    ITEM_CHECKPOINT = 4,
    ITEM_FINISH = 5,
    ITEM_SPRING = 6,
    ITEM_GUN = 8,
    ITEM_SPINNER = 9,
    ITEM_SIGN = 10,
};
// Each code's name in the Tiled project, indexed by code.
inline constexpr std::array<std::string_view, 11> itemNames = {
    "none",   "key",    "chest", "start",   "checkpoint", "finish",
    "spring", "unused", "gun",   "spinner", "sign"};

// A brick's "type", in the order of TypeOfBrick.
inline constexpr std::array<std::string_view, 6> brickKinds = {
    "CanBreak", "NotBreak", "CoinBreak", "AutoFall", "AutoBreak", "GiftBrick"};
// A gift brick's "gift": the skill it holds, in the order of TypeOfSkill.
inline constexpr std::array<std::string_view, 3> giftNames = {"magnet", "fast", "nonstop"};
// A monster's "name"; its frames are <name>1.png, <name>2.png and so on.
inline constexpr std::array<std::string_view, 7> monsterNames = {
    "bat", "snail", "flyFly", "bee", "barnacle", "slime", "poker"};
// A monster's or elevator's "type": the axis it patrols.
inline constexpr std::array<std::string_view, 2> motions = {"moveX", "moveY"};
// A terrain rectangle's "meta": solid, one-way from below, or (anything else) deadly.
inline constexpr std::array<std::string_view, 3> terrainKinds = {"border", "cross", "deadly"};

// The position of `word` in `words`, or -1.
template <size_t N>
int indexOf(const std::array<std::string_view, N>& words, std::string_view word) {
    auto found = std::find(words.begin(), words.end(), word);
    return found == words.end() ? -1 : int(found - words.begin());
}

template <size_t N>
bool isOneOf(const std::array<std::string_view, N>& words, std::string_view word) {
    return indexOf(words, word) >= 0;
}

} // namespace levelformat
