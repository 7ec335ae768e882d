#pragma once
// Which SDL renderer a window draws with. On a machine with no GPU to draw with, OpenGL is
// drawn on the CPU through a shader compiler that costs a quarter of a second to start, tens
// of megabytes and a thread per core; SDL's own software renderer draws the same pictures for
// a fraction of that. Choices made in SDL_RENDER_DRIVER or SDL_FRAMEBUFFER_ACCELERATION win.
namespace engine {

// Before the window is made: prefers the software renderer when there is no GPU.
void chooseWindowRenderer();

} // namespace engine
