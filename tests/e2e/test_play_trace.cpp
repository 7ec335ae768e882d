// The play lines of the trace: one a frame while a level is played, with the map's tagged
// objects when --trace-objects asks for them.
#include "GameRun.h"

#include <gtest/gtest.h>

namespace {
// Checks the play lines as text: exact fragments of the JSON are searched for, so field order and
// number format are part of what is tested. Runs of three frames are enough for the fixed layout
// of a level, while the sign needs a longer one in which the ghost walks up to it.
const std::string fixtures = NIMBOLARK_SOURCE_DIR "/tests/fixtures/play";
}

TEST(PlayTrace, OneLineAFrameWithTheObjectsWhenAsked) {
    GameRun game;
    ASSERT_EQ(game.run(3, {"--level", "2", "--res", fixtures, "--trace-objects"}), 0);
    auto lines = game.values("play");
    ASSERT_EQ(lines.size(), 3u);
    const std::string& first = lines[0];
    // rfind from position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(first.rfind(R"({"level":2,"tickCount":0,"coinCount":0,"keyCount":0,)", 0), 0u)
        << first;
    EXPECT_NE(first.find(R"("checkPoint":[116,223],"ghost":{"x":116,)"), std::string::npos)
        << first;
    // Each object is looked up on its own, so their order in the line does not matter.
    for (const char* object :
         {R"({"tag":1000,"class":"Node","x":960,"y":64,"visible":true})",
          R"({"tag":1004,"class":"Gift","kind":1,"x":300,"y":18,"visible":true})",
          R"({"tag":1009,"class":"Brick","code":2,"x":900,"y":142,"visible":true})",
          R"({"tag":1011,"class":"Sprite","x":1564,"y":239,"visible":true})"})
        EXPECT_NE(first.find(object), std::string::npos) << object;
    EXPECT_NE(first.find(R"("class":"Monster")"), std::string::npos);
}

TEST(PlayTrace, NoObjectsUnlessAskedAndNoPlayLinesOutsideALevel) {
    GameRun game;
    ASSERT_EQ(game.run(3, {"--level", "2", "--res", fixtures}), 0);
    for (const std::string& line : game.values("play"))
        EXPECT_EQ(line.find("objects"), std::string::npos);
    GameRun menu;
    ASSERT_EQ(menu.run(3), 0);
    EXPECT_TRUE(menu.values("play").empty());
}

TEST(PlayTrace, SignsShowWhetherTheirBubbleIsShowing) {
    GameRun game;
    game.addEvent("96 touch-begin 1 300 240"); // walks right to the sign at x 400
    ASSERT_EQ(game.run(200, {"--level", "6", "--res", fixtures, "--trace-objects"}), 0);
    auto lines = game.values("play");
    ASSERT_FALSE(lines.empty());
    // Cut off before the bubble's value, so that one prefix serves both ends of the run: 0 in the
    // first line and 255 in the last, where the comma keeps a longer number from matching.
    const std::string sign = R"({"tag":1003,"class":"Sign","bubble":)";
    EXPECT_NE(lines.front().find(sign + R"(0,"x":400,"y":0,"visible":true})"), std::string::npos)
        << lines.front();
    EXPECT_NE(lines.back().find(sign + "255,"), std::string::npos) << lines.back();
}
