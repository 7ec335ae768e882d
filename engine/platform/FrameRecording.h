#pragma once
// The draw calls of one frame, recorded instead of drawn: a window compares a frame with the
// one it showed last and draws it only when they differ, and then only where they differ.
// Textures are held while recorded, so a texture freed in between cannot come back at the same
// address and pass as unchanged.
#include "engine/core/Ref.h"
#include "engine/core/Renderer.h"

#include <functional>
#include <vector>

namespace engine {

class FrameRecording : public Renderer {
  public:
    // Forgets the calls recorded so far; `visible` is what visibleRect() answers meanwhile.
    void begin(const Rect& visible);
    void drawTexture(const TextureQuad& quad, const AffineTransform& transform) override;
    void fillRect(const Rect& quad, const AffineTransform& transform, Color4B color) override;
    Rect visibleRect() const override { return visible_; }

    // Makes the recorded calls on `target`, in order.
    void replay(Renderer& target) const;
    // The same calls with the same arguments, in the same order, over the same visible area.
    bool operator==(const FrameRecording& other) const;
    // When `last` has as many calls over the same visible area: calls changed(rect, transform)
    // for the rectangle of each call that differs from the one at its place in the other frame,
    // and for that one, and answers true. Otherwise false, calling nothing.
    using CallPlace = std::function<void(const Rect&, const AffineTransform&)>;
    bool forEachChange(const FrameRecording& last, const CallPlace& changed) const;

  private:
    struct Call {
        RefPtr<Texture> texture; // none for a filled rectangle
        TextureQuad quad;        // for a filled rectangle: its rectangle and colour
        AffineTransform transform;
        bool operator==(const Call& other) const;
    };
    std::vector<Call> calls_;
    Rect visible_;
};

} // namespace engine
