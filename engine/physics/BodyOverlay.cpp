// PhysicsWorld::drawOverlay: Chipmunk's debug drawing, through the engine's renderer.
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kLineWidth = 1.5f;
// Sixteen sides make each one span 360 / 16 = 22.5 degrees.
constexpr int kCircleSides = 16;

// Reaches the drawing callbacks through Chipmunk's untyped data pointer, since plain C callbacks
// cannot capture anything.
struct Canvas {
    Renderer& renderer;
    AffineTransform transform; // world (map node) space to the scene's
};

Vec2 toVec2(cpVect v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

Color4B toColor(cpSpaceDebugColor c) {
    // Maps 0..1 to 0..255, so 0.6 becomes 153. Channels must stay within 0..1, or the narrowing to
    // eight bits wraps.
    auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

void line(Canvas& canvas, cpVect a, cpVect b, cpSpaceDebugColor color) {
    canvas.renderer.drawLine(toVec2(a), toVec2(b), kLineWidth, canvas.transform, toColor(color));
}

// Outlines take the colour Chipmunk asks colorForShape for (passed as the fill colour).
void drawCircle(cpVect centre, cpFloat angle, cpFloat radius, cpSpaceDebugColor,
                cpSpaceDebugColor color, cpDataPointer data) {
    auto& canvas = *static_cast<Canvas*>(data);
    // The point on the rim `turn` radians on from the body's own angle: a unit vector in that
    // direction, scaled by the radius.
    auto rim = [&](double turn) {
        return cpvadd(centre, cpvmult(cpvforangle(angle + turn), radius));
    };
    // The last side ends at i + 1 = 16, a full turn, which closes the outline at its starting
    // point.
    for (int i = 0; i < kCircleSides; ++i)
        line(canvas, rim(2 * std::numbers::pi * i / kCircleSides),
             rim(2 * std::numbers::pi * (i + 1) / kCircleSides), color);
    line(canvas, centre, rim(0), color); // shows how far it has turned
}

void drawSegment(cpVect a, cpVect b, cpSpaceDebugColor color, cpDataPointer data) {
    line(*static_cast<Canvas*>(data), a, b, color);
}

// The radius is ignored: a thick segment shows as its centre line only, at the same width as the
// other lines.
void drawFatSegment(cpVect a, cpVect b, cpFloat, cpSpaceDebugColor, cpSpaceDebugColor color,
                    cpDataPointer data) {
    line(*static_cast<Canvas*>(data), a, b, color);
}

void drawPolygon(int count, const cpVect* corners, cpFloat, cpSpaceDebugColor,
                 cpSpaceDebugColor color, cpDataPointer data) {
    // The modulo joins the last corner to the first: with 4 corners, corner 3 connects to corner
    // 0.
    for (int i = 0; i < count; ++i)
        line(*static_cast<Canvas*>(data), corners[i], corners[(i + 1) % count], color);
}

// The size is the full width of a square centred on the point: size 4 at (10, 10) covers 8 to 12
// on both axes.
void drawDot(cpFloat size, cpVect at, cpSpaceDebugColor color, cpDataPointer data) {
    auto& canvas = *static_cast<Canvas*>(data);
    float half = static_cast<float>(size) / 2;
    canvas.renderer.fillRect(Rect(float(at.x) - half, float(at.y) - half, 2 * half, 2 * half),
                             canvas.transform, toColor(color));
}

// Colours tell body types apart: green for dynamic, orange for kinematic and blue for the rest,
// which are static.
cpSpaceDebugColor colorForShape(cpShape* shape, cpDataPointer) {
    switch (cpBodyGetType(cpShapeGetBody(shape))) {
    case CP_BODY_TYPE_DYNAMIC:
        return {0.1f, 0.9f, 0.2f, 1};
    case CP_BODY_TYPE_KINEMATIC:
        return {1, 0.6f, 0, 1};
    default:
        return {0.2f, 0.4f, 1, 1};
    }
}

// Body positions are in the space of their nodes' parent; any body with a node tells where
// that space sits in the scene.
AffineTransform worldToScene(const std::vector<RefPtr<PhysicsBody>>& bodies) {
    // The first body whose node has a parent decides for all of them, which holds only while the
    // nodes share one parent.
    for (auto& body : bodies)
        if (Node* node = body->getNode(); node && node->getParent())
            return node->getParent()->getNodeToWorldTransform();
    return {};
}

} // namespace

void PhysicsWorld::drawOverlay(Renderer& renderer) {
    bodies_.settle();
    // A local is enough here, because cpSpaceDebugDraw makes its callbacks before it returns.
    Canvas canvas{renderer, worldToScene(bodies_.list())};
    cpSpaceDebugDrawOptions options{};
    options.drawCircle = drawCircle;
    options.drawSegment = drawSegment;
    options.drawFatSegment = drawFatSegment;
    options.drawPolygon = drawPolygon;
    options.drawDot = drawDot;
    // Joints are not drawn, as their flag is left out; collision points are added only on request.
    options.flags =
        cpSpaceDebugDrawFlags(CP_SPACE_DEBUG_DRAW_SHAPES |
                              (overlayShowsContacts_ ? CP_SPACE_DEBUG_DRAW_COLLISION_POINTS : 0));
    options.colorForShape = colorForShape;
    options.collisionPointColor = {1, 0.1f, 0.1f, 1};
    options.data = &canvas;
    cpSpaceDebugDraw(space_, &options);
}

} // namespace engine
