// The level figures on small maps built for each definition, and the limits they are held to.
#include "SmallMaps.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/LevelStats.h"

#include <gtest/gtest.h>

namespace {

// Loaded once for all cases. A load error is reported only in the test that happens to call this
// first.
const levels::FrameSizes& frames() {
    static const levels::FrameSizes f = [] {
        levels::FrameSizes out;
        std::string error;
        EXPECT_TRUE(levels::loadSheets(NIMBOLARK_SOURCE_DIR, out, error)) << error;
        return out;
    }();
    return f;
}

// 15 rows of 32 give a height of 480, the bottom edge from which terrain() measures upwards.
constexpr int kRows = 15, kHeight = kRows * 32;

// A collision rectangle over columns [from, to), `cells` high with its bottom `lift` cells
// above the map's bottom edge.
std::string terrain(int from, int to, int cells, const char* meta = "border", int lift = 0) {
    // Map y grows downwards, so the top edge is the height minus everything below it. terrain(8,
    // 10, 1, "deadly", 2) gives x 256, y 480 - 3 * 32 = 384, width 64 and height 32, which puts it
    // right on top of ground two cells high.
    return "<object type=\"" + std::string(meta) + "\" x=\"" + std::to_string(from * 32) +
           "\" y=\"" + std::to_string(kHeight - (lift + cells) * 32) + "\" width=\"" +
           std::to_string((to - from) * 32) + "\" height=\"" + std::to_string(cells * 32) +
           "\"><properties><property name=\"meta\" value=\"" + meta + "\"/></properties></object>";
}

// Size and y are the same for every item, so a case can vary only the code, the x and the extra
// properties.
std::string item(int code, int x, const std::string& extra = "") {
    return "<object x=\"" + std::to_string(x) +
           "\" y=\"100\" width=\"50\" height=\"70\"><properties><property name=\"type\" "
           "type=\"int\" value=\"" +
           std::to_string(code) + "\"/>" + extra + "</properties></object>";
}

// Starts at the left end of its patrol; from and to are in map units, not in columns as in
// terrain().
std::string slime(int from, int to) {
    return "<object x=\"" + std::to_string(from) +
           "\" y=\"380\" width=\"50\" height=\"34\"><properties>"
           "<property name=\"name\" value=\"slime\"/><property name=\"type\" value=\"moveX\"/>"
           "<property name=\"from\" type=\"float\" value=\"" +
           std::to_string(from) + "\"/><property name=\"to\" type=\"float\" value=\"" +
           std::to_string(to) + "\"/></properties></object>";
}

// Items and monsters default to empty, so a case about terrain alone can leave them out.
struct Layout {
    int columns;
    std::vector<std::string> collision, items = {}, monsters = {};
};

// Goes through the real map parser, so the cases also depend on the property names the game's maps
// use.
levels::LevelFigures measure(const Layout& l) {
    using smallmaps::group;
    return levels::measureLevel(smallmaps::parsed(l.columns, kRows,
                                                  group("collision", l.collision) +
                                                      group("item", l.items) +
                                                      group("obstacles", l.monsters)),
                                frames());
}

// The expected hazards and groundChanges are counts; calm and respawnGap are lengths in map units.
struct Case {
    const char* name;
    Layout layout;
    int hazards, groundChanges, calm, respawnGap;
};

// These three have to stand above kCases, which copies them while it is being initialised.
const std::string checkpoint = "<property name=\"img\" value=\"checkpoint\"/>";
const std::string finish = "<property name=\"img\" value=\"finish.png\"/>";
const std::string cannon = "<property name=\"name\" value=\"cannon.png\"/>";

// Calm is the longest stretch without danger. With the pit from column 5 to 10, the ground before
// it is 160 long and the ground after it 320, so 320 is expected. With spikes on columns 8-9 and
// 12, the stretches are 256, 64 and 224. Steps do not end a calm stretch. In the last case the
// finish is listed before the checkpoint, so the gap has to follow position, not list order: the
// widest step is from the start to the checkpoint.
const std::vector<Case> kCases = {
    {"flat ground is calm", {20, {terrain(0, 20, 2)}}, 0, 0, 640, 0},
    {"each step up or down is a ground change",
     {20, {terrain(0, 5, 2), terrain(5, 10, 3), terrain(10, 20, 2)}},
     0,
     2,
     640,
     0},
    {"rectangles standing on each other are one ground; a floating block is none",
     {20,
      {terrain(0, 10, 2), terrain(0, 10, 2, "border", 2), terrain(10, 20, 4),
       terrain(14, 16, 1, "border", 6)}},
     0,
     0,
     640,
     0},
    {"a pit running into lava is one danger; ground beyond it is no change",
     {20, {terrain(0, 5, 2), terrain(7, 10, 1, "deadly"), terrain(10, 20, 3)}},
     1,
     0,
     320,
     0},
    {"spikes on the ground are a danger, and one-way planks are nothing",
     {20,
      {terrain(0, 20, 2), terrain(8, 10, 1, "deadly", 2), terrain(2, 5, 1, "cross", 4),
       terrain(12, 13, 1, "deadly", 2)}},
     2,
     0,
     256,
     0},
    {"a monster's patrol, a gun's reach and a spinner's reach are not calm",
     {40,
      {terrain(0, 40, 2)},
      {item(8, 640, cannon), item(9, 1100, "<property name=\"name\" value=\"saw.png\"/>")},
      {slime(160, 224)}},
     3,
     0,
     192,
     0},
    {"the respawn gap is the widest step between start, checkpoints and finish",
     {20, {terrain(0, 20, 2)}, {item(3, 32), item(5, 500, finish), item(4, 300, checkpoint)}},
     0,
     0,
     640,
     265},
};

class LevelStatsCase : public testing::TestWithParam<Case> {};

// Prints the case's description on failure, since the generated test name holds only a number.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

TEST_P(LevelStatsCase, MeasuresTheFigures) {
    const Case& c = GetParam();
    levels::LevelFigures f = measure(c.layout);
    EXPECT_EQ(f.width, c.layout.columns * 32);
    EXPECT_EQ(f.height, kHeight);
    EXPECT_EQ(f.hazards, c.hazards);
    EXPECT_EQ(f.groundChanges, c.groundChanges);
    EXPECT_EQ(f.calm, c.calm);
    EXPECT_EQ(f.respawnGap, c.respawnGap);
    // The rates are per 1000 units of width: one hazard on a map 640 wide is 1.5625.
    EXPECT_DOUBLE_EQ(f.hazardsPer1000, c.hazards * 1000.0 / f.width);
    EXPECT_DOUBLE_EQ(f.groundChangesPer1000, c.groundChanges * 1000.0 / f.width);
}

INSTANTIATE_TEST_SUITE_P(Definitions, LevelStatsCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // The descriptions hold commas and semicolons, which gtest does not
                             // allow in names, so the index is used. Inserting a case in the
                             // middle renumbers those after it.
                             return "case" + std::to_string(info.index);
                         });

// One set of figures is held against several levels. The values lie just past the stricter limits,
// such as 1.9 against 2.0 and 1216 against 1200, so levels 1 and 10 pass while 11 and 30 miss
// three each. Level 0 has no limits to miss.
TEST(LevelStats, EachPartOfTheGameHasItsLimits) {
    levels::LevelFigures f;
    f.hazardsPer1000 = 1.9;
    f.groundChangesPer1000 = 1.4;
    f.calm = 1216;
    f.respawnGap = 2000;
    struct Row {
        int level;
        std::vector<std::string> missed;
    };
    for (const Row& row : std::vector<Row>{
             {1, {}},
             {10, {}},
             {11,
              {"hazards/1000px 1.90 < 2.0", "ground changes/1000px 1.40 < 1.5",
               "calm 1216 > 1200"}},
             {30,
              {"hazards/1000px 1.90 < 3.0", "ground changes/1000px 1.40 < 1.5",
               "calm 1216 > 1200"}},
             {0, {}},
         })
        EXPECT_EQ(levels::missedFigures(f, row.level), row.missed) << "level " << row.level;

    // A gap of 2000 passed above and 2001 is missed, so the limit itself is still allowed.
    f.hazardsPer1000 = 0;
    f.respawnGap = 2001;
    EXPECT_EQ(levels::missedFigures(f, 1), std::vector<std::string>{"respawn gap 2001 > 2000"})
        << "level 1 needs no hazards but a checkpoint";
    EXPECT_EQ(levels::missedFigures(f, 2).front(), "hazards/1000px 0.00 < 1.0");
}

TEST(LevelStats, AveragesAreTakenOverTheLevelsOfTheirRange) {
    std::map<int, levels::LevelFigures> game;
    for (int n : {5, 26, 27}) {
        // Level 5 gets a high value of 9 on purpose: if it were counted with 26 and 27, the
        // average would be 16 / 3 and not 3.5.
        game[n].hazardsPer1000 = n == 5 ? 9 : 3 + (n - 26); // 26-30 average: 3.5
        game[n].groundChangesPer1000 = n == 5 ? 1 : 3;      // all: 7 / 3
    }
    std::vector<levels::GameAverage> a = levels::gameAverages(game);
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_DOUBLE_EQ(a[0].value, 3.5);
    EXPECT_TRUE(a[0].met());
    EXPECT_DOUBLE_EQ(a[1].value, 7.0 / 3);
    EXPECT_FALSE(a[1].met());

    // Only level 5 is left, outside the range of the hazard average. That entry has to vanish
    // instead of appearing as zero.
    game.erase(26);
    game.erase(27);
    a = levels::gameAverages(game);
    ASSERT_EQ(a.size(), 1u) << "no hard level present: no hard average";
    EXPECT_EQ(a[0].name, "all levels ground changes/1000px");
}
