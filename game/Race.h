#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"
#include "game/RivalPath.h"

#include <optional>
#include <string>

// Racing one's best run of a level: the best time kept, the path of the attempt being
// recorded, and the rival, a translucent tinted ghost that replays the best run's path, one
// sample a frame of play, untouched by physics and contacts.
class Race {
  public:
    // Whether rivals show: the settings' race.rival, switched by a key in play.
    static void setRivalShown(bool shown) { rivalShown = shown; }
    static bool isRivalShown() { return rivalShown; }
    // Minutes, seconds and hundredths of `ticks` frames: "0:14.85", "12:03.50".
    static std::string timeText(int ticks);
    // The kept best time of `level` in frames, if any.
    static std::optional<int> bestOf(int level);

    // A new attempt of `level` on the map `identity` names, whose node `map` the rival joins.
    // Level 0 (a draft) races nothing.
    void start(int level, const MapIdentity& identity, engine::Node* map);
    // The ghost as it was drawn after the last frame of play.
    void record(const engine::Sprite& ghost);
    // Shows the rival where the best run was drawn in frame `tick` of play (from 1); it
    // vanishes after the path's end.
    void moveRival(int tick);
    // The attempt was completed in `ticks` frames: kept with its path when it beats the best;
    // true then.
    bool finish(int ticks);
    void toggleRival();

    std::optional<int> best() const { return best_; }
    // The rival while it shows, else null.
    const engine::Sprite* shownRival() const;

  private:
    void loadRival(std::string packed, const MapIdentity& identity);
    void dropRival(const std::string& why);
    const std::string& frameNameOf(const engine::Sprite& ghost);

    static bool rivalShown;
    int level_ = 0;
    int tick_ = 0;
    std::optional<int> best_;
    RivalPath recording_;
    std::optional<RivalPath> rivalPath_;
    engine::RefPtr<engine::Sprite> rival_;
    const engine::SpriteFrame* lastFrame_ = nullptr;
    std::string lastFrameName_;
};
