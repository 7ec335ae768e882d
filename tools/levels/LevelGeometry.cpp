/*
 * Answers geometric questions about a map in scene coordinates, with y up: where the ground is,
 * what lies under a box and which space an object's picture takes. Terrain copies the collision
 * rectangles once when it is built, and its queries only read those copies. The free functions
 * work on single objects and on frame sizes passed in.
 */
#include "tools/levels/LevelGeometry.h"

#include <algorithm>

namespace levels {

using engine::Rect;
using engine::ValueMap;

bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

const std::vector<ValueMap>& objectsOf(const engine::TMXMapInfo& map, const char* group) {
    // The function returns a reference, so the empty list for a missing group has to outlive the
    // call.
    static const std::vector<ValueMap> none;
    const auto* g = map.objectGroup(group);
    return g ? g->objects : none;
}

Rect objectRect(const ValueMap& o) {
    return {engine::valueAt(o, "x").asFloat(), engine::valueAt(o, "y").asFloat(),
            engine::valueAt(o, "width").asFloat(), engine::valueAt(o, "height").asFloat()};
}

Terrain::Terrain(const engine::TMXMapInfo& map)
    : columns_(map.width * map.tileWidth / kColumn), height_(float(map.pixelHeight())) {
    const auto* group = map.objectGroup(terrainGroup);
    if (!group) return;
    for (const ValueMap& o : group->objects) {
        Rect r = objectRect(o);
        std::string meta = engine::valueAt(o, "meta").asString();
        all_.push_back({r, meta});
        // One-way rectangles are kept only in all_, so below() finds them while the solid and
        // deadly queries pass them by.
        if (meta == "border")
            solid_.push_back(r);
        else if (meta != "cross")
            deadly_.push_back(r);
    }
}

namespace {
// Touching the column's edge is not enough: a rectangle that ends exactly where a column starts is
// not in it.
bool inColumn(const Rect& r, int column) {
    float left = float(column * kColumn);
    return r.getMinX() < left + kColumn && left < r.getMaxX();
}
} // namespace

std::vector<const Rect*> Terrain::solidsIn(int column) const {
    std::vector<const Rect*> out;
    for (const Rect& r : solid_)
        if (inColumn(r, column)) out.push_back(&r);
    // groundTop() relies on this order, lowest bottom edge first. The pointers lead into solid_
    // and are valid only as long as the Terrain is.
    std::sort(out.begin(), out.end(),
              [](const Rect* a, const Rect* b) { return a->getMinY() < b->getMinY(); });
    return out;
}

std::optional<float> Terrain::groundTop(int column) const {
    std::optional<float> top;
    for (const Rect* r : solidsIn(column)) {
        // A rectangle that starts above the top reached so far leaves a gap, and later ones start
        // no lower, so the search ends. Solids at 0 to 64, 64 to 128 and 160 to 192 give 128; a
        // column whose lowest solid starts above 0 gives no value.
        if (r->getMinY() > top.value_or(0)) break;
        top = std::max(top.value_or(0), r->getMaxY());
    }
    return top;
}

bool Terrain::deadlyIn(int column) const {
    return std::any_of(deadly_.begin(), deadly_.end(),
                       [column](const Rect& r) { return inColumn(r, column); });
}

const Rect* Terrain::solidOverlapping(const Rect& box) const {
    for (const Rect& r : solid_)
        if (overlaps(r, box)) return &r;
    return nullptr;
}

std::optional<std::pair<Rect, std::string>> Terrain::below(const Rect& box) const {
    std::optional<std::pair<Rect, std::string>> best;
    for (const auto& [r, meta] : all_) {
        // Terrain that just touches the box's bottom counts as under it, while terrain reaching
        // higher does not. Of several, the highest top wins, and the first one found if they are
        // equal.
        bool under = r.getMinX() < box.getMaxX() && box.getMinX() < r.getMaxX() &&
                     r.getMaxY() <= box.getMinY();
        if (under && (!best || r.getMaxY() > best->first.getMaxY())) best = {r, meta};
    }
    return best;
}

std::optional<Rect> standingPicture(const ValueMap& o, const std::string& frame,
                                    const FrameSizes& frames) {
    auto it = frames.find(frame);
    if (it == frames.end()) return std::nullopt;
    auto [w, h] = it->second;
    // The picture's bottom is one picture height above the object's y: y 100 and height 70 give
    // 170 to 240.
    return Rect(engine::valueAt(o, "x").asFloat(), engine::valueAt(o, "y").asFloat() + float(h),
                float(w), float(h));
}

std::string itemFrame(const ValueMap& item) {
    switch (engine::valueAt(item, "type").asInt()) {
    case ITEM_KEY:
        return "key.png";
    case ITEM_CHEST:
        return "chestLock.png";
    case ITEM_CHECKPOINT:
        return engine::valueAt(item, "img").asString() + "1.png";
    case ITEM_FINISH:
        return engine::valueAt(item, "img").asString();
    case ITEM_SPRING:
        return "springUp.png";
    case ITEM_GUN:
        return engine::valueAt(item, "name").asString();
    case ITEM_SIGN:
        return "sign.png";
    default:
        return "";
    }
}

} // namespace levels
