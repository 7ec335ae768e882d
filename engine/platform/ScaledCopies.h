#pragma once
// Texture regions scaled once (bilinear) to the box of whole pixels they are shown on,
// premultiplied and in the target's channel order, and kept while they are drawn. A copy is cut
// into square pieces, so that a picture larger than the screen (a background) keeps only the
// pieces that were on it, and each row of a piece into runs of opaque and of see-through
// pixels: drawing one copies the opaque runs, blends the others and skips the clear ones.
#include "engine/core/Renderer.h"
#include "engine/platform/FrameCache.h"
#include "engine/platform/Occlusion.h"
#include "engine/platform/PixelMath.h"
#include "engine/platform/PixelQuad.h"

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine {

// A texture region shown upright (maybe mirrored or turned by quarter turns) on a box of
// whole pixels.
struct BoxedQuad {
    const Texture* texture;
    int minU, minV, maxU, maxV;               // the texels it may read
    Vec2 topLeft{}, topRight{}, bottomLeft{}; // the texel positions at the box's corners
    int x = 0, y = 0, width = 0, height = 0;  // the box, in pixels of the target
};

class ScaledCopies {
  public:
    // `swapRedBlue`: the target keeps blue in the lowest byte (the textures keep red there).
    explicit ScaledCopies(bool swapRedBlue) : swapRedBlue_(swapRedBlue) {}

    // Draws the quad over an opaque 32-bit target with tint and opacity `color`, inside `area`
    // of it, leaving out what `hidden` says draws after number `draw` hide.
    void draw(const BoxedQuad& quad, Color4B color, SDL_Surface* target, const PixelBox& area,
              const Occlusion* hidden = nullptr, int draw = 0);
    // Whether the quad, drawn untinted, hides every pixel of `area`.
    bool hidesAll(const BoxedQuad& quad, const PixelBox& area);
    // Notes in `hidden` the pixels of `area` that the quad, drawn untinted as draw number
    // `draw`, covers with opaque ones.
    void noteHidden(const BoxedQuad& quad, const PixelBox& area, int draw, Occlusion& hidden);
    // Once a frame: drops the pieces not drawn for a while.
    void endFrame();
    void forget(const Texture* texture);

    // Sides of the pieces, in pixels.
    static constexpr int pieceSize = 128;

  private:
    struct Run {
        int x, length;
        bool opaque;
    };
    struct Piece {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        std::vector<Run> runs;
        std::vector<int> rowStarts; // each row's first run; one more for the end
        bool opaque = true;         // every pixel
    };
    struct Key {
        const Texture* texture;
        int minU, minV, maxU, maxV;
        float corners[6];
        int width, height, pieceX, pieceY;
        bool operator==(const Key& other) const;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    static Key keyOf(const BoxedQuad& quad, int pieceX, int pieceY);
    // Calls visit(pieceX, pieceY) for the places of the quad's pieces on the clip, top row first.
    template <class Visit>
    static void forEachPlace(const BoxedQuad& quad, const PixelBox& clip, Visit visit);
    // Calls visit(piece, left, top) for the pieces of the quad on the target, top row first;
    // the missing ones are made first, side by side when there are many.
    template <class Visit>
    void forEachPiece(const BoxedQuad& quad, const PixelBox& clip, Visit visit);
    void makeMissingPieces(const BoxedQuad& quad, const PixelBox& clip);
    static PixelBox clipOf(const BoxedQuad& quad, const PixelBox& area);
    // From the texture's whole pixels `whole` when given (safe on any thread), else through it.
    Piece makePiece(const BoxedQuad& quad, int pieceX, int pieceY,
                    const SDL_Surface* whole = nullptr) const;
    PIXEL_LOOP static void drawPiece(const Piece& piece, int left, int top, const PixelBox& clip,
                                     Color4B color, SDL_Surface* target, const Occlusion* hidden,
                                     int draw);

    bool swapRedBlue_;
    FrameCache<Key, Piece, KeyHash> pieces_;
};

} // namespace engine
