// Level 1 of the play fixtures played with the keyboard and with a controller: walk right, jump
// onto the one-way platform (x 640 to 832, top 160), walk off it onto the hazard (x 880 to 960).
#include "GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {
// Replays timed input into the binary and judges the ghost by the state that the trace gives for
// each frame. The play lines are parsed into a list whose index serves as the frame number, so the
// tests check its length before they look up single frames. One scenario is repeated for four sets
// of controls with the same expectations; the others cover focus loss and rebound keys.
struct GhostState {
    unsigned frame;
    float x, y;
    bool body;
    int moveStep;
};

std::vector<GhostState> ghostStates(const GameRun& game) {
    // The groups follow the order of the fields in the line: moveStep, x, y, body. That differs
    // from the order in GhostState, so the indices below are not ascending.
    static const std::regex pattern(
        R"re("moveStep":(-?\d+).*"ghost":\{"x":([-0-9.e]+),"y":([-0-9.e]+).*"body":(true|false))re");
    std::vector<GhostState> states;
    for (const TraceLine& line : game.trace()) {
        std::smatch m;
        if (line.kind != "play" || !std::regex_search(line.value, m, pattern)) continue;
        states.push_back(
            {line.frame, std::stof(m[2]), std::stof(m[3]), m[4] == "true", std::stoi(m[1])});
    }
    return states;
}

// Events without their frame number, which the test puts in front. The stick has no release event,
// so its walkUp moves the axis back to 0.
struct Controls {
    const char* name;
    const char* walkDown;
    const char* walkUp;
    const char* jumpDown;
    const char* jumpUp;
};

class PlayControls : public ::testing::TestWithParam<Controls> {};
} // namespace

TEST_P(PlayControls, WalkJumpOntoThePlatformAndDieOnTheHazard) {
    const Controls& c = GetParam();
    GameRun game;
    game.addEvent(std::string("100 ") + c.walkDown);
    game.addEvent(std::string("230 ") + c.jumpDown);
    game.addEvent(std::string("232 ") + c.jumpUp);
    game.addEvent(std::string("600 ") + c.walkUp);
    ASSERT_EQ(game.run(700, {"--level", "1", "--res", NIMBOLARK_SOURCE_DIR "/tests/fixtures/play"}),
              0);

    auto states = ghostStates(game);
    // One state a frame from frame 0 on, which is what lets states[150] mean frame 150.
    ASSERT_EQ(states.size(), 700u);
    bool onPlatform = false;
    int deathFrame = -1;
    for (const GhostState& s : states) {
        // Stays true once reached. Standing on the top at 160 puts y at about 195, and the x range
        // lies some 20 inside the platform's ends.
        onPlatform = onPlatform || (s.x > 660 && s.x < 810 && std::abs(s.y - 195) < 2);
        if (!s.body && deathFrame < 0) deathFrame = int(s.frame);
    }
    EXPECT_TRUE(onPlatform);
    // Has to stop the test here, as -1 would become a huge index below.
    ASSERT_GT(deathFrame, 0);
    // The hazard's 880 to 960, widened by 30 on both sides.
    EXPECT_GT(states[size_t(deathFrame)].x, 850);
    EXPECT_LT(states[size_t(deathFrame)].x, 990);
    EXPECT_EQ(states[150].moveStep, 3);
    EXPECT_NE(game.frameOf("log", "GAMEOVER"), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PlayControls,
    ::testing::Values(
        Controls{"arrows", "key-down Right", "key-up Right", "key-down Space", "key-up Space"},
        Controls{"letters", "key-down D", "key-up D", "key-down W", "key-up W"},
        Controls{"dpad", "pad-down dpright", "pad-up dpright", "pad-down a", "pad-up a"},
        Controls{"stick", "pad-axis leftx 30000", "pad-axis leftx 0", "pad-down a", "pad-up a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayControlsFocus, LosingFocusStopsTheGhost) {
    GameRun game;
    game.addEvent("100 key-down Right");
    // No key-up is sent, so the stop seen at frame 140 can come from the focus loss alone.
    game.addEvent("130 focus-lost");
    ASSERT_EQ(game.run(160, {"--level", "1", "--res", NIMBOLARK_SOURCE_DIR "/tests/fixtures/play"}),
              0);
    auto states = ghostStates(game);
    ASSERT_EQ(states.size(), 160u);
    EXPECT_EQ(states[120].moveStep, 3);
    EXPECT_EQ(states[140].moveStep, 0);
    EXPECT_FLOAT_EQ(states[159].x, states[140].x);
}

TEST(PlaySettings, BoundKeysPlayAndBadSettingsAreReportedByLine) {
    GameRun game;
    std::filesystem::path settings = game.dir() / "settings.ini";
    std::ofstream(settings) << "keys.right = L\nkeys.jump = J, K\nnonsense\n";
    game.addEvent("95 key-down Right"); // no longer bound
    game.addEvent("100 key-down L");
    // The second key of the list, to show that the entries after the comma count too.
    game.addEvent("150 key-down K");
    game.addEvent("152 key-up K");
    ASSERT_EQ(game.run(160, {"--level", "1", "--res", NIMBOLARK_SOURCE_DIR "/tests/fixtures/play",
                             "--settings", settings.string()}),
              0);
    auto states = ghostStates(game);
    ASSERT_EQ(states.size(), 160u);
    // Right has been down since frame 95 and L is not pressed until 100, so a step here would mean
    // the old binding still works.
    EXPECT_EQ(states[98].moveStep, 0);
    EXPECT_EQ(states[120].moveStep, 3);
    EXPECT_GT(states[159].y, states[149].y + 20); // jumping
    std::ifstream errors(game.dir() / "stderr.txt");
    std::string text((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(settings.string() + ":3: expected KEY = VALUE"), std::string::npos) << text;
}
