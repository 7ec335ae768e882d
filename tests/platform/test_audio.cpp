// Sound effects through SDL_mixer, on SDL's dummy audio driver.
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/platform/MixerAudio.h"
#include "engine/platform/RecordingAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {
class MixerAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        setLogToStderr(false);
        setLogSink([this](const std::string& line) { logged.push_back(line); });
        FileUtils::instance().setSearchRoots(
            {NIMBOLARK_FIXTURES "/platform", NIMBOLARK_SOURCE_DIR});
        std::string error;
        ASSERT_TRUE(audio.open(error)) << error;
    }
    void TearDown() override {
        setLogSink({});
        setLogToStderr(true);
    }
    MixerAudio audio;
    std::vector<std::string> logged;
};
} // namespace

TEST_F(MixerAudioTest, OverlappingPlaysGetVoicesOfTheirOwn) {
    std::vector<unsigned> handles;
    for (int i = 0; i < 16; ++i)
        handles.push_back(audio.play("beep.wav", false, 1, 0, 1));
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::unique(handles.begin(), handles.end()), handles.end()) << "one voice each";
    EXPECT_NE(handles.front(), 0u);
    for (unsigned h : handles)
        EXPECT_TRUE(Mix_Playing(int(h) - 1));
}

TEST_F(MixerAudioTest, GainIsTheVoiceVolume) {
    struct Case {
        float gain;
        int volume;
    };
    for (Case c : {Case{1, MIX_MAX_VOLUME}, Case{0.5f, 64}, Case{0, 0}, Case{3, MIX_MAX_VOLUME}}) {
        unsigned h = audio.play("beep.wav", false, 1, 0, c.gain);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(Mix_Volume(int(h) - 1, -1), c.volume) << c.gain;
    }
}

TEST_F(MixerAudioTest, ShippedEffectsPlayAsMp3AndWav) {
    EXPECT_NE(audio.play("res/sound/coin.mp3", false, 1, -1, 1), 0u);
    EXPECT_NE(audio.play("res/sound/getSkill.wav", true, 1.5f, 1, 1), 0u);
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(MixerAudioTest, MissingFileIsReportedOnceAndPlaysNothing) {
    EXPECT_EQ(audio.play("res/sound/none.mp3", false, 1, 0, 1), 0u);
    EXPECT_EQ(audio.play("res/sound/none.mp3", false, 1, 0, 1), 0u);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "ERROR: sound \"res/sound/none.mp3\": file not found");
}

// Without a device the trace hears what a device would play: a missing file is logged once
// and never listed as played.
TEST(RecordingAudioTest, HeadlessListsOnlySoundsThatExistAndReportsAMissingOneOnce) {
    FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
    std::vector<std::string> played, logged;
    setLogToStderr(false);
    setLogSink([&](const std::string& line) { logged.push_back(line); });
    RecordingAudio recording([&](const std::string& file) { played.push_back(file); });
    EXPECT_NE(recording.play("res/sound/click.mp3", false, 1, 0, 1), 0u);
    EXPECT_EQ(recording.play("res/sound/none.mp3", false, 1, 0, 1), 0u);
    EXPECT_EQ(recording.play("res/sound/none.mp3", false, 1, 0, 1), 0u);
    EXPECT_NE(recording.play("res/sound/click.mp3", false, 1, 0, 1), 0u);
    setLogSink({});
    setLogToStderr(true);
    EXPECT_EQ(played, (std::vector<std::string>{"res/sound/click.mp3", "res/sound/click.mp3"}));
    EXPECT_EQ(logged,
              std::vector<std::string>{"ERROR: sound \"res/sound/none.mp3\": file not found"});
}
