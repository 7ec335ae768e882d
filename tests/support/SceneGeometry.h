/*
 * Turns nodes into rectangles in scene coordinates and compares those rectangles. A test can walk
 * a tree with forEachNode, take each node's worldBox and check it with contains, using describe
 * for the failure text. No state is kept, so a box goes stale once its node moves.
 */
#pragma once
// Where nodes stand on screen, for layout tests.
#include "engine/core/Node.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

// The node's own rectangle in scene coordinates (the box around it when rotated).
inline engine::Rect worldBox(const engine::Node* node) {
    // All four corners are transformed because rotation can make any of them the extreme one.
    engine::AffineTransform t = node->getNodeToWorldTransform();
    engine::Size s = node->getContentSize();
    engine::Vec2 corners[] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                              t.apply({s.width, s.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (engine::Vec2 c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Visits parents before their children, depth first; `root` must not be null.
inline void forEachNode(engine::Node* root, const std::function<void(engine::Node*)>& visit) {
    visit(root);
    for (engine::Node* child : root->getChildren())
        forEachNode(child, visit);
}

inline std::string describe(const engine::Rect& r) {
    std::ostringstream out;
    out << "x " << r.getMinX() << ".." << r.getMaxX() << ", y " << r.getMinY() << ".."
        << r.getMaxY();
    return out.str();
}

// Whether `inner` lies inside `outer`, allowing `slack` units over each edge.
inline bool contains(const engine::Rect& outer, const engine::Rect& inner, float slack = 0.5f) {
    return inner.getMinX() >= outer.getMinX() - slack &&
           inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

struct Screen {
    int width, height;
};
// GoogleTest finds this overload by argument type and prints "800x600" instead of raw bytes.
inline void PrintTo(const Screen& s, std::ostream* out) {
    *out << s.width << "x" << s.height;
}
