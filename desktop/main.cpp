// The desktop game: reads the command line and runs the game's application through the runner.
#include "GameLaunch.h"
#include "engine/platform/Runner.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Decoded pictures are freed once packed or uploaded. By default glibc raises its threshold
    // for blocks of their own past each large block freed, so the next pictures land in its
    // heaps and stay resident; a fixed threshold gives each one's memory back when freed.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
    GameLaunch launch;
    if (auto status = launch.prepare({argv + 1, argv + argc}, argv[0])) return *status;
    GameApplication app;
    launch.prepare(app);
    int status = engine::Runner::run(app, launch.line.options);
    launch.rememberWindow(argv[0]);
    return status;
}
