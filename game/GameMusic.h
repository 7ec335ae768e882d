#pragma once
// The game's music: a track for the menu and one for each kind of level, chosen by the level's
// background picture. It plays while the sound switch is on.
#include <string>

class GameMusic {
  public:
    GameMusic() = delete;

    static void playMenu();
    // `background` is the picture a level map names ("bgCave.png"); any other gets the hills.
    static void playLevel(const std::string& background);
    static std::string trackFor(const std::string& background);
    // Under a dialog the music plays at a quarter of its volume.
    static void lower(bool lowered);
    // After the sound switch changed: the scene's track plays again, or the music stops.
    static void followSwitch();

  private:
    static void play(const std::string& track);
    static std::string sceneTrack;
};
