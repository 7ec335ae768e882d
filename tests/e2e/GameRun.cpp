/*
 * Runs the game binary in a child process on scripted input and a private folder, then turns what
 * it left behind into values a test can check. Events and screenshot frames must be queued before
 * run(), which writes the replay, waits for the child and loads its trace; until then the queries
 * over trace_ find nothing. Screenshots stay on disk as PNG files, loaded anew by each call of the
 * pixel helpers. Helpers that take scene units flip y for a picture 480 pixels high.
 */
#include "GameRun.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string unescape(const std::string& quoted) {
    std::string out;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        char e = quoted[++i];
        if (e == 'n')
            out += '\n';
        else if (e == 't')
            out += '\t';
        else if (e == 'u') {
            out += static_cast<char>(std::stoi(quoted.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else
            out += e;
    }
    return out;
}

std::vector<TraceLine> readTrace(const fs::path& file) {
    // The raw string needs its re delimiter because the pattern itself contains )", which would
    // end a plain one.
    static const std::regex line(R"re(^\{"frame":(\d+),"(\w+)":(.*)\}$)re");
    std::vector<TraceLine> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line)) {
            ADD_FAILURE() << "trace line not understood: " << text;
            continue;
        }
        std::string value = m[3];
        // Only quoted values are unescaped; a number or a JSON object, such as a play state, keeps
        // its text for callers to search.
        if (!value.empty() && value[0] == '"') value = unescape(value);
        lines.push_back({static_cast<unsigned>(std::stoul(m[1])), m[2], value});
    }
    return lines;
}

constexpr uid_t nobody = 65534;
} // namespace

pid_t startProcess(const std::vector<std::string>& args, const fs::path& errors, bool anotherUser) {
    pid_t pid = fork();
    if (pid == 0) {
        // The group has to change first: once setuid has given up root, setgid would be refused.
        // Without root the switch is skipped and the child keeps its user.
        if (anotherUser && geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(GameRun::cannotChangeUser);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        FILE* err = std::fopen(errors.c_str(), "w");
        if (err) dup2(fileno(err), STDERR_FILENO);
        FILE* out = std::fopen("/dev/null", "w");
        if (out) dup2(fileno(out), STDOUT_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit ends the child without running the test process's
        // exit handlers or flushing its copied stdio buffers.
        _exit(127);
    }
    return pid;
}

int exitStatusOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}


GameRun::GameRun() {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("nimbolark-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
}

GameRun::~GameRun() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void GameRun::tap(unsigned frame, engine::Vec2 at) {
    std::ostringstream begin, end;
    begin << frame << " touch-begin 1 " << at.x << " " << at.y;
    end << frame + 2 << " touch-end 1 " << at.x << " " << at.y;
    addEvent(begin.str());
    addEvent(end.str());
}

int GameRun::run(unsigned frames, const std::vector<std::string>& extraArgs) {
    fs::path replay = dir_ / "input.replay", trace = dir_ / "trace.jsonl";
    // The temporary stream closes at the end of this statement, so the replay is written out
    // before the child opens it.
    std::ofstream(replay) << replay_;
    std::vector<std::string> args = {
        NIMBOLARK_BINARY,       "--headless", "--mute",           "--frames",
        std::to_string(frames), "--replay",   replay.string(),    "--trace",
        trace.string(),         "--save",     savePath().string()};
    for (unsigned f : screenshotFrames_)
        args.push_back("--screenshot-at"),
            args.push_back(std::to_string(f) + ":" + screenshot(f).string());
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // Lets the other user create the trace, stderr and screenshots here; files already present,
    // such as the save, keep their own permissions.
    if (anotherUser_) fs::permissions(dir_, fs::perms::all);
    int status = exitStatusOf(startProcess(args, dir_ / "stderr.txt", anotherUser_));
    trace_ = readTrace(trace);
    return status;
}

std::vector<std::string> GameRun::logs() const {
    return values("log");
}

std::vector<std::string> GameRun::values(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& l : trace_)
        if (l.kind == kind) out.push_back(l.value);
    return out;
}

int GameRun::frameOf(const std::string& kind, const std::string& value) const {
    for (const auto& l : trace_)
        if (l.kind == kind && l.value == value) return static_cast<int>(l.frame);
    return -1;
}

fs::path GameRun::screenshot(unsigned frame) const {
    return dir_ / ("frame" + std::to_string(frame) + ".png");
}

namespace {
// The picture as RGBA rows, or nothing (with a test failure) when it cannot be read.
SDL_Surface* loadRgba(const fs::path& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) {
        ADD_FAILURE() << "cannot read " << png;
        return nullptr;
    }
    // Whatever layout the PNG had, the bytes now come in R, G, B, A order, as pixelOf expects. The
    // caller frees the result.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

engine::Color4B pixelOf(SDL_Surface* rgba, int x, int y) {
    // Rows are pitch bytes apart, which may exceed 4 * width. x and y are not checked, so they
    // must lie inside the picture.
    auto* p = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}
} // namespace

engine::Color4B pixelAt(const fs::path& png, int x, int y) {
    SDL_Surface* rgba = loadRgba(png);
    if (!rgba) return {};
    engine::Color4B c = pixelOf(rgba, x, y);
    SDL_FreeSurface(rgba);
    return c;
}

int nonWhitePixels(const fs::path& png, engine::Rect r) {
    SDL_Surface* rgba = loadRgba(png);
    if (!rgba) return 0;
    int count = 0;
    // A rectangle {100, 8, 600, 30} covers scene y 8 to 38, hence rows 442 to 471 and columns 100
    // to 699.
    for (int y = 480 - int(r.getMaxY()); y < 480 - int(r.getMinY()); ++y)
        for (int x = int(r.getMinX()); x < int(r.getMaxX()); ++x)
            count += pixelOf(rgba, x, y) != engine::Color4B(255, 255, 255, 255);
    SDL_FreeSurface(rgba);
    return count;
}

int differingPixels(const fs::path& first, const fs::path& second, engine::Rect r) {
    SDL_Surface* a = loadRgba(first);
    SDL_Surface* b = loadRgba(second);
    int count = 0;
    for (int y = 480 - int(r.getMaxY()); a && b && y < 480 - int(r.getMinY()); ++y)
        for (int x = int(r.getMinX()); x < int(r.getMaxX()); ++x)
            count += pixelOf(a, x, y) != pixelOf(b, x, y);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return count;
}

engine::Color4B scenePixel(const fs::path& png, engine::Vec2 scenePoint) {
    // Scene y 0 is the bottom row, 479, so y 440 is row 39.
    return pixelAt(png, static_cast<int>(scenePoint.x), 479 - static_cast<int>(scenePoint.y));
}
