#pragma once
// Where things are in a level map, in scene units (y up), as the play scene builds them: the
// terrain rectangles by kind, the ground of each 32-unit column, and the pictures of placed
// objects. Shared by the level checker and the level figures.
#include "engine/core/Types.h"
#include "engine/tmx/TMXMapInfo.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace levels {

// Sprite frame name -> picture size (width, height).
using FrameSizes = std::map<std::string, std::pair<int, int>>;

constexpr int kColumn = 32;

// The codes of "item" objects.
enum ItemCode {
    ITEM_KEY = 1,
    ITEM_CHEST,
    ITEM_START,
    ITEM_CHECKPOINT,
    ITEM_FINISH,
    ITEM_SPRING,
    ITEM_GUN = 8,
    ITEM_SPINNER,
    ITEM_SIGN
};

// Whether two rectangles share more than an edge.
bool overlaps(const engine::Rect& a, const engine::Rect& b);

// The "collision" rectangles of a map by kind ("border", "cross", anything else deadly).
class Terrain {
  public:
    explicit Terrain(const engine::TMXMapInfo& map);

    int columns() const { return columns_; }
    float height() const { return height_; }
    // The top of the stack of solid rectangles standing on the map's bottom edge in that
    // column (rectangles touching or overlapping one another count as one stack); nothing for
    // a pit.
    std::optional<float> groundTop(int column) const;
    // Whether a deadly rectangle lies anywhere in the column.
    bool deadlyIn(int column) const;
    // The solid rectangle that `box` overlaps, if any.
    const engine::Rect* solidOverlapping(const engine::Rect& box) const;
    // The highest rectangle of any kind whose top is at or below the bottom of `box` and that
    // lies under it; nothing when only the void is below.
    std::optional<std::pair<engine::Rect, std::string>> below(const engine::Rect& box) const;

  private:
    std::vector<const engine::Rect*> solidsIn(int column) const;

    int columns_;
    float height_;
    std::vector<engine::Rect> solid_, deadly_;
    std::vector<std::pair<engine::Rect, std::string>> all_; // with their "meta"
};

// The picture of a map object that stands one picture height above its position (tile
// objects: keys, chests, checkpoints, the finish, springs, signs, guns, bricks); nothing for an
// unknown frame.
std::optional<engine::Rect> standingPicture(const engine::ValueMap& object,
                                            const std::string& frame, const FrameSizes& frames);

// The frame an "item" object shows, by its code ("" for the start and for unknown codes).
std::string itemFrame(const engine::ValueMap& item);

// The objects of a group; none when the map lacks it.
const std::vector<engine::ValueMap>& objectsOf(const engine::TMXMapInfo& map, const char* group);

// The object's rectangle as the reader gives it (x, y, width, height).
engine::Rect objectRect(const engine::ValueMap& object);

} // namespace levels
