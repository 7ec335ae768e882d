// The level checker on a small good map (tests/levels/fixtures/small.tmx, compiled by
// tools/levels/levelc from small.lvl beside it) and on copies of it with one fault each.
#include "tools/levels/LevelCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = NIMBOLARK_SOURCE_DIR;

// A file that cannot be opened gives an empty string and no error of its own.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Read once and shared. The helpers below take it by const reference or copy it, so a fault made
// for one test does not reach the next.
const std::string& fixture() {
    static const std::string xml = readFile(kRoot / "tests/levels/fixtures/small.tmx");
    return xml;
}

// Loaded once, because every check needs the same sizes. A sheet that fails to load is reported in
// whichever test calls this first; later tests get the stored result without a new report.
const levels::FrameSizes& frames() {
    static const levels::FrameSizes f = [] {
        levels::FrameSizes out;
        std::string error;
        std::vector<std::string> sheets;
        for (const char* s : {"objects", "texture", "effects", "loading"})
            sheets.push_back((kRoot / "res/texture" / (std::string(s) + ".plist")).string());
        EXPECT_TRUE(levels::loadFrameSizes(sheets, out, error)) << error;
        return out;
    }();
    return f;
}

// Parses the map text and returns the checker's report lines; an empty list means nothing was
// found. The function returns a value, so it can only use EXPECT: after a parse error the checker
// still runs on whatever info holds. The file loader finds nothing, so the map text has to stand
// on its own.
std::vector<std::string> check(const std::string& xml, levels::CheckOptions options = {}) {
    engine::TMXMapInfo info;
    std::string error;
    auto noFiles = [](const std::string&) { return std::optional<std::string>(); };
    EXPECT_TRUE(engine::parseTMX(xml, "small.tmx", noFiles, info, error)) << error;
    // Background names are tested against the real res/bg directory, so the fixture's background
    // has to exist there.
    auto backgroundExists = [](const std::string& name) {
        return fs::exists(kRoot / "res/bg" / name);
    };
    return levels::checkLevel(info, "small.tmx", frames(), backgroundExists, options);
}

// The text of object `id` (from "<object id=" to its end).
std::pair<size_t, size_t> objectSpan(const std::string& xml, int id) {
    // The closing quote is part of the search text, so that id 2 does not match object 20 or 21.
    size_t begin = xml.find("<object id=\"" + std::to_string(id) + "\"");
    EXPECT_NE(begin, std::string::npos) << "no object " << id;
    // An object is either self-closed or has children and an end tag. If the first '>' comes
    // before the first "/>", the opening tag ended without a slash, so the span runs to the end of
    // "</object>" (9 characters). In a self-closed object the "/>" starts one character before
    // that '>', and the span ends 2 characters after its start.
    size_t selfClose = xml.find("/>", begin), open = xml.find('>', begin);
    size_t end = open < selfClose ? xml.find("</object>", begin) + 9 : selfClose + 2;
    return {begin, end};
}

// Changes the first occurrence only. Text that is not found fails the test, since otherwise an
// edit to the fixture could leave a fault case checking an unchanged map.
std::string replaced(std::string xml, const std::string& from, const std::string& to) {
    size_t at = xml.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture has no \"" << from << "\"";
    if (at != std::string::npos) xml.replace(at, from.size(), to);
    return xml;
}

// Replaces `from` by `to` inside object `id`.
std::string inObject(const std::string& xml, int id, const std::string& from,
                     const std::string& to) {
    // The search is limited to the object's own text: a piece such as value="2" may occur in other
    // objects too, and a replacement in the whole map would hit the first of them.
    auto [b, e] = objectSpan(xml, id);
    return xml.substr(0, b) + replaced(xml.substr(b, e - b), from, to) + xml.substr(e);
}

// Cuts the object out and leaves the text around it as it was.
std::string without(const std::string& xml, int id) {
    auto [b, e] = objectSpan(xml, id);
    return xml.substr(0, b) + xml.substr(e);
}

// The copy follows the original directly and keeps its id, so the map then holds two objects with
// the same number.
std::string duplicated(const std::string& xml, int id) {
    auto [b, e] = objectSpan(xml, id);
    return xml.substr(0, e) + "\n" + xml.substr(b, e - b) + xml.substr(e);
}

// One way to break the fixture and what the checker has to say about it. make gets the good map
// and returns a changed copy. Reports beyond the expected ones do not fail the test, since one
// change can break several rules.
struct Fault {
    const char* name;
    std::function<std::string(const std::string&)> make;
    std::vector<std::string> expected; // each must be part of some reported line
};

// Object ids of the fixture (see small.tmx).
constexpr int kPlanks = 2, kGround = 5, kLava = 12, kBridgeCatch = 14, kStart = 19, kKey = 21,
              kChest = 22, kCheckpoint = 27, kFinish = 28, kElevator = 31, kSign = 33, kCoin = 20,
              kWall = 1;
// The fixture's main ground, object 5: 672x64 at y 256 covers columns 0 to 20 and rows 8 and 9.
// Namespace constants are initialised from top to bottom, so this string has to stand above
// kFaults, which builds expected texts from it.
const std::string kInGround =
    "lies inside solid ground (the collision rectangle at (0, 256), 672x64)";

// Expected texts give object positions in map units and tiles as column and row of 32 units:
// column 30, row 9 is x 960, y 288. Ranges of x end one past the last column, so columns 40-46 are
// x 1280 to 1504, which is 47 * 32. Ground widened from 672 to 704 gains exactly column 21, where
// the lava begins, while a width of 660 ends inside column 20 and so leaves the grid. Moving an
// object in the fixture means updating the positions written here.
const std::vector<Fault> kFaults = {
    {"missing group",
     [](auto& x) { return replaced(x, "name=\"elevators\"", "name=\"lifts\""); },
     {"missing object group 'elevators'"}},
    {"missing colour",
     [](auto& x) { return replaced(x, "<property name=\"r\" type=\"int\" value=\"40\"/>", ""); },
     {"drash: missing group property 'r'"}},
    {"unknown background",
     [](auto& x) { return replaced(x, "value=\"bgCave.png\"", "value=\"bgMoon.png\""); },
     {"unknown background 'bgMoon.png'"}},
    {"unknown monster",
     [](auto& x) { return replaced(x, "value=\"snail\"", "value=\"snale\""); },
     {"obstacles object 30 'snail' at (192, 256): unknown monster 'snale'"}},
    {"unknown brick type",
     [](auto& x) { return replaced(x, "value=\"CanBreak\"", "value=\"Canbreak\""); },
     {"unknown brick type 'Canbreak'"}},
    {"unknown gift",
     [](auto& x) { return replaced(x, "value=\"magnet\"", "value=\"magnit\""); },
     {"unknown gift 'magnit'"}},
    {"unknown frame",
     [](auto& x) {
         return replaced(x, "value=\"elevatorWood.png\"", "value=\"elevatorGold.png\"");
     },
     {"unknown elevator frame 'elevatorGold.png'"}},
    {"unknown item code",
     [](auto& x) { return inObject(x, kChest, "value=\"2\"", "value=\"7\""); },
     {"item object 22 'chest' at (340, 256): unknown item code '7'",
      "2 golden chests, need at least three"}},
    {"sign without text",
     [](auto& x) {
         // A single blank instead of an empty string: text made only of spaces has to count as no
         // text.
         return inObject(x, kSign, "value=\"Walk right. Keys open chests!\"", "value=\" \"");
     },
     {"item object 33 'sign' at (84, 256): the sign has no text"}},
    {"sign text the font cannot show",
     [](auto& x) { return inObject(x, kSign, "Keys", "K\xc3\xa9ys"); },
     {"item object 33 'sign' at (84, 256): the sign's text holds a character the font lacks"}},
    {"too few keys", [](auto& x) { return without(x, kKey); }, {"2 keys for 3 chests"}},
    {"two starts",
     [](auto& x) { return duplicated(x, kStart); },
     {"2 start objects (type 3), need exactly one"}},
    {"no start", [](auto& x) { return without(x, kStart); }, {"0 start objects"}},
    {"outside the map",
     [](auto& x) { return inObject(x, kStart, "x=\"87\"", "x=\"-40\""); },
     {"item object 19 'start' at (-40, 186): lies outside the map"}},
    {"elevator path leaving the map",
     [](auto& x) {
         // Only the end of the path moves. The report still gives the elevator's own position,
         // (1312, 282), and not the point where it leaves the map.
         return inObject(x, kElevator, "name=\"to\" type=\"float\" value=\"1408\"",
                         "name=\"to\" type=\"float\" value=\"1600\"");
     },
     {"elevators object 31 'elevatorWood.png' at (1312, 282): lies outside the map"}},
    {"unknown motion",
     [](auto& x) { return inObject(x, kElevator, "value=\"moveX\"", "value=\"movex\""); },
     {"unknown motion 'movex' (moveX or moveY)"}},
    {"lava drawn, solid collision",
     [](auto& x) { return inObject(x, kLava, "value=\"deadly\"", "value=\"border\""); },
     {"tile at column 30, row 9 (x 960, y 288) is drawn deadly but its collision is solid"}},
    {"pit without catch",
     [](auto& x) { return without(x, kBridgeCatch); },
     {"pit with no deadly catch at x 1280 to 1504 (columns 40-46)",
      "is drawn deadly but its collision is nothing"}},
    {"planks made solid",
     [](auto& x) { return inObject(x, kPlanks, "value=\"cross\"", "value=\"border\""); },
     {"column 21, row 4 (x 672, y 128) is drawn one-way but its collision is solid"}},
    {"ground split in two",
     [](auto& x) {
         // Object 5 keeps x 0 to 320 and the new object 99 takes 320 to 672 (320 + 352). Together
         // they cover the same area as before, so the split itself is the only thing changed.
         std::string split = inObject(x, kGround, "width=\"672\"", "width=\"320\"");
         // The opening of object 6 serves as the place to insert: it is replaced by the new object
         // followed by the same opening again.
         return replaced(
             split, "<object id=\"6\"",
             "<object id=\"99\" type=\"border\" x=\"320\" y=\"256\" width=\"352\" height=\"64\">"
             "<properties><property name=\"meta\" value=\"border\"/></properties></object>\n"
             "<object id=\"6\"");
     },
     {"collision object 5 at (0, 256): should be one rectangle with collision object 99 at (320, "
      "256)"}},
    {"ground overlapping the lava",
     [](auto& x) { return inObject(x, kGround, "width=\"672\"", "width=\"704\""); },
     {"collision object 13 at (672, 293): overlaps a solid rectangle",
      "column 21, row 8 (x 672, y 256) is drawn nothing but its collision is solid"}},
    {"rectangle off the tile columns",
     [](auto& x) { return inObject(x, kGround, "width=\"672\"", "width=\"660\""); },
     {"collision object 5 at (0, 256): is not on the tile columns"}},
    // What the ghost must reach, buried in the ground, and a start with nothing to stand on.
    {"chest buried in the ground",
     [](auto& x) { return inObject(x, kChest, "y=\"256\"", "y=\"300\""); },
     {"item object 22 'chest' at (340, 300): " + kInGround}},
    {"start inside the ground",
     [](auto& x) { return inObject(x, kStart, "y=\"186\"", "y=\"240\""); },
     {"item object 19 'start' at (87, 240): " + kInGround,
      "item object 19 'start' at (87, 240): has no ground below it: the ghost would fall out of "
      "the map"}},
    {"key under the ground",
     [](auto& x) { return inObject(x, kKey, "y=\"256\"", "y=\"310\""); },
     {"item object 21 'key' at (257, 310): " + kInGround}},
    {"coin in the ground",
     [](auto& x) { return inObject(x, kCoin, "y=\"240\"", "y=\"290\""); },
     {"coin object 20 'coin' at (192, 290): " + kInGround}},
    {"sign in the ground",
     [](auto& x) { return inObject(x, kSign, "y=\"256\"", "y=\"300\""); },
     {"item object 33 'sign' at (84, 300): " + kInGround}},
    {"checkpoint in the ground",
     [](auto& x) { return inObject(x, kCheckpoint, "y=\"256\"", "y=\"300\""); },
     {"item object 27 'checkpoint' at (794, 300): lies inside solid ground (the collision "
      "rectangle at (768, 256), 192x64)"}},
    {"finish in the ground",
     [](auto& x) { return inObject(x, kFinish, "x=\"1280\" y=\"256\"", "x=\"1504\" y=\"300\""); },
     {"item object 28 'finish' at (1504, 300): lies inside solid ground (the collision rectangle "
      "at (1504, 256), 128x64)"}},
    {"start over lava",
     [](auto& x) { return inObject(x, kStart, "x=\"87\"", "x=\"970\""); },
     {"item object 19 'start' at (970, 186): has no ground below it: the ghost would fall onto "
      "deadly terrain"}},
};

// gtest finds this overload through the namespace of Fault, so it has to stay beside the type. It
// makes a failure show the case name instead of a dump of the struct's bytes.
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

// Holds no state of its own; it only ties the parameter type to the TEST_P below.
class LevelCheckFault : public testing::TestWithParam<Fault> {};

} // namespace

// The basis for the fault cases: a report there can be put down to the change only if the
// unchanged map gives none. The wall option is switched on, so the fixture has to satisfy the
// optional rule too. Each report becomes a failure of its own, which lists them all in one run.
TEST(LevelCheck, TheFixtureIsClean) {
    for (const std::string& p : check(fixture(), {.wallAfterFinish = true}))
        ADD_FAILURE() << p;
}

// Tries the same map without its wall with the option on and off: the report may appear only when
// it is asked for. The last check shortens the wall from the top, y 0 to 32 and height 256 to 224,
// so its foot stays at 256 and only the gap above it is new.
TEST(LevelCheck, AWallAfterTheFinishIsAskedForByTheOption) {
    const std::string open = without(fixture(), kWall);
    const std::string missing = "item object 28 'finish' at (1280, 256): no wall after the finish";
    // Looks for this one message only, so other reports about the changed map do not affect the
    // result.
    auto reported = [&](const std::vector<std::string>& problems) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(missing) != p.npos; });
    };
    EXPECT_TRUE(reported(check(open, {.wallAfterFinish = true})));
    EXPECT_FALSE(reported(check(open)));
    // A wall must reach the top: one row less lets the ghost jump over it.
    EXPECT_TRUE(reported(check(inObject(fixture(), kWall, "y=\"0\" width=\"32\" height=\"256\"",
                                        "y=\"32\" width=\"32\" height=\"224\""),
                               {.wallAfterFinish = true})));
}

// The wall option stays off here, so the fault cases do not cover that rule. An expected text may
// appear in any report line and the order does not matter; a miss prints all the reports to show
// what came instead.
TEST_P(LevelCheckFault, IsReportedWithMapObjectAndPosition) {
    const Fault& f = GetParam();
    std::vector<std::string> problems = check(f.make(fixture()));
    std::string all;
    for (const std::string& p : problems)
        all += p + "\n";
    for (const std::string& want : f.expected) {
        bool found = false;
        for (const std::string& p : problems)
            found = found || p.find(want) != std::string::npos;
        EXPECT_TRUE(found) << "expected \"" << want << "\" in:\n" << all;
    }
    // rfind with position 0 can match only at the very start, so this asks that every line,
    // expected or not, begins with the map's file name.
    for (const std::string& p : problems)
        EXPECT_EQ(p.rfind("small.tmx: ", 0), 0u) << p;
}

INSTANTIATE_TEST_SUITE_P(Faults, LevelCheckFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and needs them to be unique. "lava drawn, solid collision" becomes
                             // "lava_drawn__solid_collision", so two case names must differ in
                             // more than their punctuation.
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             // The cast above matters because isalnum is undefined for negative
                             // values, which a plain char can hold.
                             return n;
                         });
