#pragma once
// A renderer that draws whole frames and can hand back the picture (for screenshots).
#include "engine/core/Renderer.h"
#include "engine/platform/FrameRecording.h"

struct SDL_Surface;

namespace engine {

class FrameRenderer : public Renderer {
  public:
    // Starts a frame cleared to black, with design space `designHeight` units high.
    virtual void beginFrame(float designHeight) = 0;
    // Draws the calls of a whole frame, after beginFrame(); one that knows them all in advance
    // may leave out what later ones hide. `last`, when given, is the frame drawn before on the
    // same picture: one that keeps its pixels may draw only where the two differ.
    virtual void drawFrame(const FrameRecording& frame, const FrameRecording* /*last*/) {
        frame.replay(*this);
    }
    // Shows the frame drawn on the window it draws for; nothing for a picture in memory.
    virtual void present() {}
    // The picture drawn so far, as an RGBA32 surface the caller frees; nullptr on failure.
    virtual SDL_Surface* readPixels() const = 0;
    // Which renderer this is, for the log.
    virtual const char* name() const = 0;
};

} // namespace engine
