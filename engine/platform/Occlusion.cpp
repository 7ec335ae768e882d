/*
 * Gathers opaque boxes, then settle() turns them into separate spans for each pixel row, ordered
 * left to right as forEachVisible() needs them.
 */
#include "engine/platform/Occlusion.h"

#include <algorithm>

namespace engine {

void Occlusion::clear(int height) {
    boxes_.clear();
    rows_.resize(size_t(std::max(height, 0)));
    for (std::vector<Span>& spans : rows_)
        spans.clear();
}

void Occlusion::hide(int x0, int y0, int x1, int y1, int draw) {
    y0 = std::max(y0, 0), y1 = std::min(y1, int(rows_.size()));
    if (x0 < x1 && y0 < y1) boxes_.push_back({x0, y0, x1, y1, draw});
}

void Occlusion::settle() {
    // With left edges in order, a box can only touch the last span of a row.
    std::sort(boxes_.begin(), boxes_.end(), [](const Box& a, const Box& b) { return a.x0 < b.x0; });
    for (const Box& box : boxes_)
        for (int y = box.y0; y < box.y1; ++y) {
            std::vector<Span>& spans = rows_[size_t(y)];
            if (!spans.empty() && box.x0 <= spans.back().x1) {
                spans.back().x1 = std::max(spans.back().x1, box.x1);
                // [0, 10) of draw 5 and [8, 20) of draw 3 become [0, 20) of draw 3, which no
                // longer hides draw 4.
                spans.back().draw = std::min(spans.back().draw, box.draw);
            } else {
                spans.push_back({box.x0, box.x1, box.draw});
            }
        }
}

const std::vector<Occlusion::Span>* Occlusion::row(int y) const {
    if (boxes_.empty() || y < 0 || y >= int(rows_.size())) return nullptr;
    return &rows_[size_t(y)];
}

} // namespace engine
