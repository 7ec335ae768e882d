#include "game/GameMusic.h"

#include "game/SoundGame.h"

#include <utility>

std::string GameMusic::sceneTrack;

namespace {
constexpr float loweredLevel = 0.25f;

// Levels are grouped by the picture behind them; snow and night share the quiet track.
constexpr std::pair<const char*, const char*> trackOfBackground[] = {
    {"res/bg/bgHills.png", "res/music/hills.ogg"}, {"res/bg/bgDesert.png", "res/music/desert.ogg"},
    {"res/bg/bgCave.png", "res/music/cave.ogg"},   {"res/bg/bgNight.png", "res/music/night.ogg"},
    {"res/bg/bgSnow.png", "res/music/night.ogg"},
};
} // namespace

// The level follows the change of track: the one fading out keeps its own.
void GameMusic::playMenu() {
    play("res/music/menu.ogg");
    lower(false);
}

void GameMusic::playLevel(const std::string& background) {
    play(trackFor(background));
    lower(false);
}

std::string GameMusic::trackFor(const std::string& background) {
    for (auto [picture, track] : trackOfBackground)
        if ("res/bg/" + background == picture) return track;
    return "res/music/hills.ogg";
}

void GameMusic::lower(bool lowered) {
    audio->setMusicLevel(lowered ? loweredLevel : 1.0f);
}

void GameMusic::followSwitch() {
    if (SoundGame::isSound && !sceneTrack.empty())
        audio->playMusic(sceneTrack);
    else
        audio->stopMusic();
}

void GameMusic::play(const std::string& track) {
    sceneTrack = track;
    if (SoundGame::isSound) audio->playMusic(track);
}
