/*
 * Reduces a level map to a few numbers and compares them with limits that depend on the level's
 * number. measureLevel cuts the map into 32-unit columns, flags those that are dangerous through
 * terrain or busy through objects, and reads hazards and calm off the flags; the respawn gap comes
 * straight from item positions. missedFigures judges one level's figures, and gameAverages
 * combines the rates of several. Nothing is kept between calls.
 */
#include "tools/levels/LevelStats.h"

#include "game/LevelFormat.h"

#include <algorithm>
#include <cstdio>

namespace levels {

using engine::Rect;
using engine::ValueMap;

namespace {

constexpr float kGunReach = 150, kSpinnerReach = 40, kSpinnerRadius = 35;

float number(const ValueMap& o, const char* key) {
    return engine::valueAt(o, key).asFloat();
}

// Sets the columns that the x range [from, to] reaches into (more than an edge).
void mark(std::vector<bool>& columns, float from, float to) {
    for (size_t c = 0; c < columns.size(); ++c) {
        float left = float(c) * kColumn;
        // Both tests are strict, so a range that ends on a column's edge leaves the next column
        // out: 32 to 64 marks column 1 alone.
        if (left < to && from < left + kColumn) columns[c] = true;
    }
}

// Length of the longest run of columns for which `in` holds, and the number of such runs.
std::pair<int, int> runs(const std::vector<bool>& in) {
    int longest = 0, count = 0, run = 0;
    for (bool b : in) {
        run = b ? run + 1 : 0;
        // A run is counted on its first column, so true, true, false, true gives a longest run of
        // 2 and a count of 2.
        if (run == 1) ++count;
        longest = std::max(longest, run);
    }
    return {longest, count};
}

// Columns where a monster patrols, a gun is near or a spinner is near.
std::vector<bool> busyColumns(const engine::TMXMapInfo& map, const FrameSizes& frames,
                              size_t columns, int& hazards) {
    // Only x matters here: a monster or gun high above the ground still makes the columns below it
    // busy.
    std::vector<bool> busy(columns);
    for (const ValueMap& m : objectsOf(map, monsterGroup)) {
        ++hazards;
        auto size = frames.find(engine::valueAt(m, "name").asString() + "1.png");
        float w = size == frames.end() ? 0 : float(size->second.first);
        if (engine::valueAt(m, "type").asString() == "moveX")
            mark(busy, std::min(number(m, "from"), number(m, "to")),
                 std::max(number(m, "from"), number(m, "to")) + w);
        else
            mark(busy, number(m, "x"), number(m, "x") + w);
    }
    for (const ValueMap& item : objectsOf(map, itemGroup)) {
        int code = engine::valueAt(item, "type").asInt();
        if (code == ITEM_GUN) {
            ++hazards;
            if (auto gun = standingPicture(item, itemFrame(item), frames))
                mark(busy, gun->getMinX() - kGunReach, gun->getMaxX() + kGunReach);
        } else if (code == ITEM_SPINNER) {
            ++hazards;
            // The reach is 35 + 40 = 75 to each side: a spinner at x 100 has its centre at 136 and
            // covers 61 to 211, which marks columns 1 to 6.
            float centre = number(item, "x") + 36, reach = kSpinnerRadius + kSpinnerReach;
            mark(busy, centre - reach, centre + reach);
        }
    }
    return busy;
}

// Largest distance in x between neighbouring places where the ghost (re)starts or ends.
int respawnGap(const engine::TMXMapInfo& map, const FrameSizes& frames) {
    std::vector<float> places;
    for (const ValueMap& item : objectsOf(map, itemGroup)) {
        int code = engine::valueAt(item, "type").asInt();
        if (code == ITEM_START) places.push_back(objectRect(item).getMidX());
        if (code != ITEM_CHECKPOINT && code != ITEM_FINISH) continue;
        if (auto picture = standingPicture(item, itemFrame(item), frames))
            places.push_back(picture->getMidX());
    }
    // Items may stand in the map in any order, so neighbours can only be compared after sorting.
    // Fewer than two places leave the gap at 0.
    std::sort(places.begin(), places.end());
    float gap = 0;
    for (size_t i = 1; i < places.size(); ++i)
        gap = std::max(gap, places[i] - places[i - 1]);
    return int(gap);
}

double per1000(int count, int width) {
    // The factor 1000.0 keeps the fraction: 6 hazards over 3200 units give 1.875. A map without
    // width gives 0 instead of dividing by zero.
    return width > 0 ? count * 1000.0 / width : 0;
}

// "name value op limit": units as whole numbers, rates with two decimals.
std::string figure(const char* name, double value, const char* op, double limit, bool rate) {
    char text[96];
    std::snprintf(text, sizeof text, rate ? "%s %.2f %s %.1f" : "%s %.0f %s %.0f", name, value, op,
                  limit);
    return text;
}

} // namespace

LevelFigures measureLevel(const engine::TMXMapInfo& map, const FrameSizes& frames) {
    LevelFigures f;
    f.width = map.pixelWidth();
    f.height = map.pixelHeight();
    Terrain terrain(map);
    size_t columns = size_t(terrain.columns());
    std::vector<bool> danger(columns), calm(columns);
    for (size_t c = 0; c < columns; ++c) {
        auto top = terrain.groundTop(int(c));
        danger[c] = !top || terrain.deadlyIn(int(c));
        auto before = c ? terrain.groundTop(int(c) - 1) : std::nullopt;
        if (top && before && *top != *before) ++f.groundChanges;
    }
    // Has to be set before busyColumns, which adds the monsters, guns and spinners to it.
    f.hazards = runs(danger).second;
    std::vector<bool> busy = busyColumns(map, frames, columns, f.hazards);
    for (size_t c = 0; c < columns; ++c)
        calm[c] = !danger[c] && !busy[c];
    // 37 free columns give 1184 units and 38 give 1216, so the limit of 1200 in missedFigures
    // falls between them.
    f.calm = runs(calm).first * kColumn;
    f.hazardsPer1000 = per1000(f.hazards, f.width);
    f.groundChangesPer1000 = per1000(f.groundChanges, f.width);
    f.respawnGap = respawnGap(map, frames);
    return f;
}

std::vector<std::string> missedFigures(const LevelFigures& f, int level) {
    std::vector<std::string> missed;
    if (level < 1 || level > levelformat::levelCount) return missed;
    double hazards = level <= 10 ? 1.0 : level <= 20 ? 2.0 : 3.0;
    // Level 1 is let off the hazard limit but not the respawn gap. A figure equal to its limit
    // passes.
    if (level != 1 && f.hazardsPer1000 < hazards)
        missed.push_back(figure("hazards/1000px", f.hazardsPer1000, "<", hazards, true));
    if (level > 10 && f.groundChangesPer1000 < 1.5)
        missed.push_back(figure("ground changes/1000px", f.groundChangesPer1000, "<", 1.5, true));
    if (level > 10 && f.calm > 1200) missed.push_back(figure("calm", f.calm, ">", 1200, false));
    if (f.respawnGap > 2000)
        missed.push_back(figure("respawn gap", f.respawnGap, ">", 2000, false));
    return missed;
}

std::vector<GameAverage> gameAverages(const std::map<int, LevelFigures>& levels) {
    // Averages the member that value points to over the levels from first up. Each level weighs
    // the same whatever its width, and the empty optional keeps a range without levels from
    // dividing by zero.
    auto average = [&](const char* name, int first, double limit, double LevelFigures::*value) {
        double sum = 0;
        int count = 0;
        for (const auto& [n, f] : levels)
            if (n >= first && n <= levelformat::levelCount) {
                sum += f.*value;
                ++count;
            }
        return count ? std::optional(GameAverage{name, sum / count, limit}) : std::nullopt;
    };
    std::vector<GameAverage> out;
    for (auto a :
         {average("levels 26-30 hazards/1000px", 26, 3.5, &LevelFigures::hazardsPer1000),
          average("all levels ground changes/1000px", 1, 2.5, &LevelFigures::groundChangesPer1000)})
        if (a) out.push_back(*a);
    return out;
}

} // namespace levels
