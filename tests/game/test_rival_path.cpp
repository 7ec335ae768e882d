/*
 * Checks that a rival's path survives being packed into bytes and read back, stays small, stops
 * growing at its limit and is refused with a reason when the bytes are damaged. Paths are built
 * sample by sample with add, turned into a string by pack and read by unpack, which gives either a
 * path or an empty result with the problem filled in. A last test covers how race times are
 * written.
 */
#include "game/Race.h"
#include "game/RivalPath.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
// No map file is read; a path merely carries this identity, and unpacking must give it back.
const MapIdentity map{3200, 640, 0xC0FFEE42};

// A minute of running right with a jump every two seconds, its pictures changing as the
// running animation's do.
RivalPath minuteOfRunning() {
    RivalPath path(map);
    const char* frames[] = {"ghost1.png", "ghost2.png", "ghost3.png", "ghost4.png"};
    float y = 131;
    float vy = 0;
    for (int tick = 0; tick < 3600; ++tick) {
        if (tick % 120 == 0) vy = 9;
        y = std::max(131.0f, y + vy);
        vy -= 0.14f;
        // A picture lasts 6 ticks and the four repeat every 24: tick 30 gives 30 / 6 % 4 = 1,
        // which is ghost2.png.
        path.add(112 + 3.0f * float(tick), y, tick % 600 < 500, frames[tick / 6 % 4]);
    }
    return path;
}
} // namespace

TEST(RivalPath, PacksAndUnpacksWhatWasDrawn) {
    RivalPath path(map);
    path.add(112, 131, false, "ghost1.png");
    path.add(115.015625f, 130.2f, true, "ghost2.png");
    path.add(-40.5f, -12.25f, true, "ghost1.png");
    path.add(3199.99f, 639.9f, false, "");
    std::string problem;
    auto back = RivalPath::unpack(path.pack(), problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(back->map(), map);
    ASSERT_EQ(back->size(), path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        // 1/128 is the largest error when rounding to the nearest 1/64.
        EXPECT_NEAR(back->at(i).x, path.at(i).x, 1.0 / 128) << i;
        EXPECT_NEAR(back->at(i).y, path.at(i).y, 1.0 / 128) << i;
        EXPECT_EQ(back->at(i).flipX, path.at(i).flipX) << i;
        // Compares names, since a sample's picture has meaning only through its own path's list of
        // names.
        EXPECT_EQ(back->frameName(back->at(i)), path.frameName(path.at(i))) << i;
    }
}

TEST(RivalPath, AMinuteOfPlayTakesAFewKilobytes) {
    RivalPath path = minuteOfRunning();
    std::string packed = path.pack();
    // For 3600 samples this allows about 4.5 bytes each.
    EXPECT_LT(packed.size(), 16u * 1024) << packed.size();
    std::string problem;
    auto back = RivalPath::unpack(packed, problem);
    ASSERT_TRUE(back) << problem;
    // The last sample is where an error carried along from sample to sample would be largest.
    EXPECT_NEAR(back->at(3599).x, path.at(3599).x, 1.0 / 128);
    EXPECT_NEAR(back->at(3599).y, path.at(3599).y, 1.0 / 128);
}

TEST(RivalPath, ARunLongerThanAnHourKeepsItsFirstHourAndStillUnpacks) {
    RivalPath path(map);
    // Offers ten samples too many; add drops them quietly and the path stays valid.
    for (size_t tick = 0; tick < RivalPath::maxSamples + 10; ++tick)
        path.add(float(tick % 1000), 131, false, "ghost1.png");
    EXPECT_EQ(path.size(), RivalPath::maxSamples);
    std::string problem;
    auto back = RivalPath::unpack(path.pack(), problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(back->size(), RivalPath::maxSamples);
}

TEST(RivalPath, DamagedBytesAreRefusedWithTheReason) {
    RivalPath path(map);
    path.add(1, 2, false, "ghost1.png");
    path.add(4, 2, false, "ghost2.png");
    const std::string good = path.pack();
    // Four bytes of format mark, one of version, four 4-byte fields, one for the number of names,
    // then a length byte and 10 characters for each of two names: 44 in all. Byte 17 is the low
    // byte of the last field, the sample count, and byte 21 the number of names.
    const size_t header = 4 + 1 + 4 * 4 + 1 + 2 * (1 + 10);
    std::string noPictures = good;
    noPictures[21] = 0; // samples, but no picture names
    std::string moreSamples = good;
    moreSamples[17] = 3; // the header counts one sample more than there are
    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"empty", "", "not a rival path"},
        {"another format", "PNG\x0d" + good.substr(4), "not a rival path"},
        {"a later version", good.substr(0, 4) + "\x02" + good.substr(5), "version 2"},
        {"cut in the header", good.substr(0, 12), "header"},
        {"no picture names", noPictures, "header"},
        {"cut in the samples", good.substr(0, good.size() - 3), "damaged"},
        {"samples overwritten", good.substr(0, header) + std::string(good.size() - header, 'x'),
         "damaged"},
        {"more samples counted", moreSamples, "cut short"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_FALSE(RivalPath::unpack(c.bytes, problem)) << c.what;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
    }
}

// Hundredths are cut off, not rounded: one tick is 0.0167 s and reads 0.01. Minutes run on past 59
// without hours.
TEST(RaceTime, MinutesSecondsAndHundredths) {
    const std::pair<int, const char*> cases[] = {
        {0, "0:00.00"},    {1, "0:00.01"},    {891, "0:14.85"},    {3599, "0:59.98"},
        {3600, "1:00.00"}, {3916, "1:05.26"}, {216000, "60:00.00"}};
    for (const auto& [ticks, text] : cases)
        EXPECT_EQ(Race::timeText(ticks), text) << ticks;
}
