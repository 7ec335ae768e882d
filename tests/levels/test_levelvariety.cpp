// What a level is made of, read from a small map, and the rules across the game.
#include "SmallMaps.h"
#include "tools/levels/LevelVariety.h"

#include <gtest/gtest.h>

using levels::LevelContents;

namespace {

// Place and size are the same for every object, as these tests are about properties only.
std::string object(const std::string& properties) {
    return "<object x=\"64\" y=\"64\" width=\"48\" height=\"48\"><properties>" + properties +
           "</properties></object>";
}

std::string property(const std::string& name, const std::string& value) {
    return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
}

// Fills in the mechanics alone; the other fields keep their defaults, so only the rules about
// mechanics say something useful about such a game.
std::map<int, LevelContents> game(const std::map<int, std::set<std::string>>& mechanics) {
    std::map<int, LevelContents> levels;
    for (const auto& [n, m] : mechanics)
        levels[n].mechanics = m;
    return levels;
}

// Finds a rule by the beginning of its text, so rewording a rule in the checker can break the
// lookup. It throws when nothing matches, as there is no entry to refer to, and gtest reports that
// as a failure. The result points into the caller's vector, which must outlive it.
const levels::VarietyCheck& rule(const std::vector<levels::VarietyCheck>& checks,
                                 const std::string& start) {
    for (const auto& c : checks)
        if (c.rule.rfind(start, 0) == 0) return c;
    throw std::runtime_error("no rule " + start);
}

} // namespace

TEST(LevelVariety, ReadsMechanicsGroundsAndRareKindsFromTilesAndObjects) {
    using smallmaps::group;
    // snow top and its stone earth, a plank, down-spikes, water, a ladder
    std::vector<int> tiles = {21, 12, 24, 29, 33, 36};
    // The six tiles fill the first row of a layer 6 wide and 20 high, and the other cells stay
    // empty. The 20 rows of 32 make the 640 units that count as tall.
    LevelContents c = levels::contentsOf(smallmaps::parsed(
        6, 20,
        smallmaps::tileLayer(6, 20, tiles) +
            group("drash", {}, "<properties>" + property("bg", "bgSnow.png") + "</properties>") +
            group("item", {object("<property name=\"type\" type=\"int\" value=\"6\"/>")}) +
            group("bricks", {object(property("type", "GiftBrick") + property("gift", "magnet") +
                                    property("img", "boxItem.png")),
                             object(property("type", "NotBreak") + property("img", "crate.png"))}) +
            group("obstacles", {object(property("name", "bee") + property("type", "moveY"))}) +
            group("elevators", {object(property("type", "moveY"))})));
    // One thing can count twice: the down-spikes are both the "spikes" mechanic and a rare kind,
    // and the crate gives "NotBreak" as well as "crate". The gift brick counts through its gift,
    // "magnet", and the ladder only as a rare kind.
    EXPECT_EQ(c.mechanics,
              (std::set<std::string>{"bee", "elevator moveY", "lava or water", "magnet", "NotBreak",
                                     "one-way platform", "spikes", "spring"}));
    EXPECT_EQ(c.grounds, std::set<std::string>{"snow"}) << "snow's earth is not stone";
    EXPECT_EQ(c.rareKinds, (std::set<std::string>{"crate", "down-spikes", "ladder"}));
    EXPECT_EQ(c.background, "bgSnow.png");
    EXPECT_TRUE(c.tall) << "640 units high";
}

TEST(LevelVariety, NewMechanicsAreCountedAgainstTheLevelsBefore) {
    auto levels = game({{1, {"spring"}},
                        {2, {"spring", "gun"}},
                        {3, {"gun", "bee", "bat"}},
                        {26, {"spring", "slime"}},
                        {27, {"spring", "gun", "bee", "bat", "slime"}}});
    EXPECT_EQ(levels::newMechanics(levels, 1), std::set<std::string>{"spring"});
    // The gun is already in level 2, so only the bat and the bee are new in level 3.
    EXPECT_EQ(levels::newMechanics(levels, 3), (std::set<std::string>{"bat", "bee"}));
    EXPECT_TRUE(levels::newMechanics(levels, 27).empty());
    auto checks = levels::varietyChecks(levels);
    // The detail lists only the levels over their limit. One new mechanic is allowed in levels 1
    // and 2, but the single new one in level 26 is already too many.
    EXPECT_EQ(rule(checks, "at most one new").detail, "map3 (2), map26 (1)")
        << "the last five bring nothing new";
    const auto& spread = rule(checks, "every mechanic in at least three");
    EXPECT_FALSE(spread.met);
    // Spring is in four levels and gun in three, so neither is listed; the other three are in two
    // levels each.
    EXPECT_EQ(spread.detail, "bat (2), bee (2), slime (2)");
}

// Builds a game that meets the four rules, then breaks three of them by a small change and reads
// what is reported.
TEST(LevelVariety, TallLevelsGroundsBackgroundsAndRareKindsAreCountedAcrossTheGame) {
    std::map<int, LevelContents> levels;
    for (int n = 1; n <= 15; ++n) {
        LevelContents& c = levels[n];
        c.tall = n <= 6;
        // Taking n % 4 and n % 5 over 15 levels puts each ground in at least three levels and each
        // background in exactly three.
        c.grounds = {std::vector<std::string>{"grass", "stone", "sand", "snow"}[size_t(n % 4)]};
        c.background = std::vector<std::string>{"bgHills.png", "bgDesert.png", "bgSnow.png",
                                                "bgNight.png", "bgCave.png"}[size_t(n % 5)];
        for (const std::string& kind : levels::kRareKinds)
            c.rareKinds.insert(kind);
    }
    auto checks = levels::varietyChecks(levels);
    EXPECT_TRUE(rule(checks, "at least six levels taller").met);
    EXPECT_TRUE(rule(checks, "every ground set").met);
    EXPECT_TRUE(rule(checks, "every background").met);
    EXPECT_TRUE(rule(checks, "every rare").met);

    levels[6].tall = false;
    // Levels 4, 9 and 14 are those with n % 5 == 4, the only ones with bgCave.png, so its count
    // drops to 0.
    levels[4].background = levels[9].background = levels[14].background = "bgHills.png";
    // Level 1 loses every rare kind and the others lose just the ladder. The remaining kinds are
    // still in 14 levels, so the ladder alone is reported.
    levels[1].rareKinds.clear();
    for (int n = 2; n <= 15; ++n)
        levels[n].rareKinds.erase("ladder");
    checks = levels::varietyChecks(levels);
    EXPECT_EQ(rule(checks, "at least six levels taller").detail, "5 tall");
    EXPECT_EQ(rule(checks, "every background").detail, "bgCave.png (0)");
    EXPECT_EQ(rule(checks, "every rare").detail, "ladder (0)");
}
