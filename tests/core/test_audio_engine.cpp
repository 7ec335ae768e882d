// The player's music rules and volumes, on a backend that writes down what it is asked.
#include "engine/core/AudioEngine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {
// Every request except update becomes one line of text, in order. Tests compare the whole list, so
// a call that should not have been made fails them as surely as a missing one.
class ListBackend : public AudioEngine::Backend {
  public:
    std::vector<std::string> calls;
    std::set<std::string> broken; // music files that cannot be played

    unsigned play(const std::string& file, bool, float, float, float gain) override {
        calls.push_back("effect " + file + " " + number(gain));
        // Never 0, so a 0 from playEffect shows that the effect was not passed on to the backend.
        return 1;
    }
    bool playMusic(const std::string& file, float volume) override {
        calls.push_back("music " + file + " " + number(volume));
        // The attempt is written down even when it fails, which lets the tests count retries.
        return !broken.contains(file);
    }
    void stopMusic() override { calls.push_back("stop"); }
    void setMusicVolume(float volume) override { calls.push_back("volume " + number(volume)); }
    void setMusicPaused(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void update() override {}

  private:
    // %g writes 1 without decimals and rounds to six digits, so a product such as 0.8 * 0.25 reads
    // as 0.2 despite float error.
    static std::string number(float value) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", double(value));
        return text;
    }
};

// The engine is one shared instance, so the backend is taken away again before this fixture, which
// owns it, is destroyed. The expected lists assume that each test begins with no music and full
// volumes.
class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override { AudioEngine::setBackend(&backend); }
    void TearDown() override { AudioEngine::setBackend(nullptr); }
    ListBackend backend;
    AudioEngine& audio = *AudioEngine::getInstance();
};
} // namespace

TEST_F(AudioEngineTest, TrackGoesOnWhenAskedAgainAndChangesOnlyForAnother) {
    audio.playMusic("a.ogg");
    audio.playMusic("a.ogg");
    audio.playMusic("b.ogg");
    audio.stopMusic();
    audio.stopMusic();
    audio.playMusic("b.ogg");
    // The repeated request and the second stop leave no line, but b.ogg is started afresh once it
    // has been stopped.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"music a.ogg 1", "music b.ogg 1", "stop",
                                                       "music b.ogg 1"}));
    EXPECT_EQ(audio.currentMusic(), "b.ogg");
}

TEST_F(AudioEngineTest, TrackThatCannotPlayStopsTheOneBeforeAndIsTriedAgainNextTime) {
    backend.broken = {"broken.ogg"};
    audio.playMusic("a.ogg");
    audio.playMusic("broken.ogg");
    EXPECT_EQ(audio.currentMusic(), "");
    audio.playMusic("broken.ogg");
    // The stop after the failed start ends a.ogg. The second failure has nothing left to stop, so
    // it adds only its own attempt.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"music a.ogg 1", "music broken.ogg 1",
                                                       "stop", "music broken.ogg 1"}));
}

TEST_F(AudioEngineTest, RetryStartsOnlyATrackAskedForThatCouldNotStart) {
    backend.broken = {"late.ogg"};
    audio.retryMusic(); // nothing asked for yet
    audio.playMusic("late.ogg");
    backend.broken.clear(); // its file arrived
    // Of the four retries only this one reaches the backend.
    audio.retryMusic();
    audio.retryMusic(); // playing now: left alone
    audio.stopMusic();
    audio.retryMusic(); // stopped on purpose: stays stopped
    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{"music late.ogg 1", "music late.ogg 1", "stop"}));
}

TEST_F(AudioEngineTest, LevelAndVolumesScaleWhatTheBackendPlays) {
    audio.setVolumes(0.8f, 0.5f);
    audio.setMusicLevel(0.25f); // no music yet: nothing to change
    audio.playMusic("a.ogg");
    audio.setMusicLevel(0.25f);
    audio.setMusicLevel(1);
    audio.playEffect("coin.wav", false, 1, 0, 0.5f);
    // Music plays at volume times level, 0.8 * 0.25 = 0.2, with the level set before the track
    // started. Setting the same level again is silent, and level 1 gives 0.8. The effect gets 0.5
    // * 0.5 = 0.25, untouched by the music level.
    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{"music a.ogg 0.2", "volume 0.8", "effect coin.wav 0.25"}));
}

TEST_F(AudioEngineTest, VolumeZeroPlaysNothing) {
    audio.setVolumes(0, 0);
    audio.playMusic("a.ogg");
    EXPECT_EQ(audio.playEffect("coin.wav"), 0u);
    EXPECT_TRUE(backend.calls.empty());
    EXPECT_EQ(audio.currentMusic(), "");
}

TEST_F(AudioEngineTest, PauseHoldsTheTrackAndATrackStartedMeanwhileStartsHeld) {
    audio.playMusic("a.ogg");
    audio.setMusicPaused(true);
    audio.setMusicPaused(true);
    // The new track is started and then paused straight away, so the hold carries over to it.
    audio.playMusic("b.ogg");
    audio.setMusicPaused(false);
    audio.stopMusic();
    audio.setMusicPaused(true); // no music: nothing to hold
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"music a.ogg 1", "pause", "music b.ogg 1",
                                                       "pause", "resume", "stop"}));
}

TEST(AudioEngineContracts, MusicNeedsAFileAndLevelsStayWithinZeroToOne) {
    AudioEngine& audio = *AudioEngine::getInstance();
    // Each death check runs its statement in a child process, so the broken contract ends that
    // process and not the test run.
    EXPECT_DEATH(audio.playMusic(""), "CONTRACT BROKEN: .*playMusic needs a file");
    EXPECT_DEATH(audio.setMusicLevel(1.5f), "CONTRACT BROKEN: .*setMusicLevel");
    EXPECT_DEATH(audio.setVolumes(0.5f, -1), "CONTRACT BROKEN: .*setVolumes");
}
