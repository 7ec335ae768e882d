#include "engine/platform/RendererChoice.h"

#include <SDL.h>

#include <filesystem>

namespace engine {

namespace {
// A GPU that OpenGL can reach: a render node of the kernel's drivers, or NVIDIA's own.
bool hasGpu() {
#if defined(__linux__) && !defined(__ANDROID__)
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists("/dev/nvidia0", ec)) return true;
    for (const auto& entry : fs::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return false;
#else
    return true; // elsewhere the system's OpenGL is taken to be a GPU's
#endif
}
} // namespace

WindowRenderer chooseWindowRenderer() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || hasGpu()) return WindowRenderer::Sdl;
    // The window's surface straight from memory, without a GL context to copy it through
    // (default priority: a choice made in the environment stays in force).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return WindowRenderer::Surface;
}

} // namespace engine
