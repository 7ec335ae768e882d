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

TEST_F(MixerAudioTest, MusicStreamsAtItsVolumeAndTheNextTrackWaitsForTheFadeOut) {
    ASSERT_TRUE(audio.playMusic("res/music/menu.ogg", 0.5f));
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_GetMusicType(nullptr), MUS_OGG);
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);

    ASSERT_TRUE(audio.playMusic("res/music/cave.ogg", 0.25f));
    audio.setMusicVolume(0.75f);
    audio.update(); // the menu track has half a second to go, at its own volume
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);

    audio.setMusicPaused(true);
    EXPECT_TRUE(Mix_PausedMusic());
    audio.setMusicPaused(false);
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(MixerAudioTest, MusicThatCannotBeReadIsReportedAndPlaysNothing) {
    EXPECT_FALSE(audio.playMusic("res/music/none.ogg", 1));
    EXPECT_FALSE(audio.playMusic("bar.fnt", 1)); // not a sound at all
    EXPECT_FALSE(Mix_PlayingMusic());
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "ERROR: music \"res/music/none.ogg\": file not found");
    EXPECT_EQ(logged[1].rfind("ERROR: music \"" NIMBOLARK_FIXTURES "/platform/bar.fnt\": ", 0), 0u)
        << logged[1];
}

// Headless, the trace hears each track start and stop, each change of volume and each pause;
// a track whose file is missing does not start.
TEST(RecordingAudioTest, HeadlessTellsTheMusicListenersWhatADeviceWouldPlay) {
    FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
    std::vector<std::string> heard, logged;
    setLogToStderr(false);
    setLogSink([&](const std::string& line) { logged.push_back(line); });
    RecordingAudio recording({});
    recording.listenToMusic(
        {[&](const std::string& file) { heard.push_back("track " + file); },
         [&](float volume) { heard.push_back("volume " + std::to_string(int(volume * 100))); },
         [&](bool paused) { heard.push_back(paused ? "paused" : "resumed"); }});
    EXPECT_TRUE(recording.playMusic("res/music/hills.ogg", 1));
    EXPECT_FALSE(recording.playMusic("res/music/none.ogg", 1));
    recording.setMusicVolume(0.25f);
    recording.setMusicPaused(true);
    recording.setMusicPaused(false);
    recording.stopMusic();
    setLogSink({});
    setLogToStderr(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"track res/music/hills.ogg", "volume 25", "paused",
                                               "resumed", "track "}));
    EXPECT_EQ(logged,
              std::vector<std::string>{"ERROR: music \"res/music/none.ogg\": file not found"});
}

namespace {
// A device that lists what it is asked to do.
struct ListingDevice : AudioEngine::Backend {
    std::vector<std::string> asked;
    unsigned play(const std::string& file, bool, float, float, float) override {
        asked.push_back("play " + file);
        return 1;
    }
    bool playMusic(const std::string& file, float volume) override {
        asked.push_back("music " + file + " " + std::to_string(int(volume * 100)));
        return true;
    }
    void stopMusic() override { asked.push_back("stop"); }
    void setMusicVolume(float volume) override {
        asked.push_back("volume " + std::to_string(int(volume * 100)));
    }
    void setMusicPaused(bool paused) override { asked.push_back(paused ? "paused" : "resumed"); }
    void update() override {}
};
} // namespace

// The sound device opens after the first frame: it starts the music asked for before, at its
// volume and held if the player is away, and plays what comes after.
TEST(RecordingAudioTest, ADeviceAttachedLaterTakesUpTheMusicAsItStands) {
    FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
    struct Case {
        bool stopped, paused;
        std::vector<std::string> asked;
    };
    for (const Case& c :
         {Case{false, false, {"music res/music/hills.ogg 50", "play res/sound/click.mp3"}},
          Case{false, true, {"music res/music/hills.ogg 50", "paused", "play res/sound/click.mp3"}},
          Case{true, false, {"play res/sound/click.mp3"}}}) {
        RecordingAudio recording({});
        ASSERT_TRUE(recording.playMusic("res/music/hills.ogg", 1));
        recording.setMusicVolume(0.5f);
        if (c.paused) recording.setMusicPaused(true);
        if (c.stopped) recording.stopMusic();
        ListingDevice device;
        recording.attachDevice(&device);
        recording.play("res/sound/click.mp3", false, 1, 0, 1);
        EXPECT_EQ(device.asked, c.asked) << "stopped " << c.stopped << ", paused " << c.paused;
    }
}
