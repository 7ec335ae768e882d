#pragma once
#include "engine/core/Node.h"

#include <string>

// Saved progress and helpers shared by the scenes. Every accessor goes straight to the store;
// a stored value outside its key's range reads as the key's default. Several games may share
// one save: coins are added and levels and stars raised in the store itself.
class Definition {
  public:
    Definition() = delete;

    static float scaleX; // visible width / 800, set at start-up

    static int getCurrLevel();
    static void setCurrLevel(int level);
    static int getStar(int level);
    static void setStar(int level, int stars);
    static int getTotalCoin();
    static void setAddCoin(int amount);
    // A completed level, saved in one write: the next level unlocked, the coins added and the
    // level's stars raised (when 1 or more).
    static void saveCompletion(int level, int coins, int stars);
    // Tries again to save what could not be saved earlier.
    static void keepUnsaved();
    static bool IsSound();
    static void setSound(bool on);
    // Whether the first level has shown how to play.
    static bool isHelpShown();
    static void setHelpShown();

    // Why progress is not being saved (or was reset), for the player; empty while all is well.
    static const std::string& saveNotice();

    // Play time as "hh : mm : ss" (hours grow past two digits as needed).
    static std::string getTime(int seconds);
    // Loads the saved sound switch.
    static void init();
    // Plays a cached animation once at (x, y) in node; the sprite removes itself afterwards.
    static void addAnimationInNode(engine::Node* node, const std::string& name, float x, float y);
    // A touch location in view coordinates to scene coordinates.
    static engine::Vec2 convertCoordinate(const engine::Vec2& point);
};
