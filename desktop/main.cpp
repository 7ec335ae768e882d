// The desktop game: reads the command line and runs the game's application through the runner.
#include "GameLaunch.h"
#include "engine/platform/Runner.h"

int main(int argc, char** argv) {
    GameLaunch launch;
    if (auto status = launch.prepare({argv + 1, argv + argc}, argv[0])) return *status;
    GameApplication app;
    launch.prepare(app);
    int status = engine::Runner::run(app, launch.line.options);
    launch.rememberWindow(argv[0]);
    return status;
}
