#pragma once
// Which renderer a window draws with. With a GPU (or where one is taken for granted: every
// system but desktop Linux), SDL_Renderer on the system's accelerated driver. With none, OpenGL
// would be drawn on the CPU through a shader compiler that costs a quarter of a second to
// start, tens of megabytes and a thread per core; the project's own software renderer draws
// straight into the window's surface instead (SDL_GetWindowSurface, shown from shared memory
// without a GL context). A driver named in SDL_RENDER_DRIVER always chooses SDL_Renderer.
namespace engine {

enum class WindowRenderer { Sdl, Surface };

// Before the window is made: also sets the hints the choice needs.
WindowRenderer chooseWindowRenderer();

} // namespace engine
