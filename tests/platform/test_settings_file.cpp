/*
 * Drives settings loading and saving through real files in a temporary folder, then compares the
 * reported problems and the text left on disk. The usual path is load with the list of accepted
 * keys, set a value, save, and read the file back. Cases where load must refuse the file go on to
 * set and save anyway, to show that save refuses too. The default path is checked as a plain
 * function of the two folder strings.
 */
#include "engine/platform/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::SettingsFile;
namespace fs = std::filesystem;

namespace {
class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart; clearing the folder
        // first drops anything left under a reused id.
        dir = fs::temp_directory_path() / ("nimbolark-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    // The unnamed stream closes at the end of the statement, so the text is on disk before a test
    // calls load.
    void write(const std::string& text) { std::ofstream(path) << text; }
    std::string read() {
        std::ostringstream text;
        // A file that cannot be opened gives an empty string here, not an error.
        text << std::ifstream(path).rdbuf();
        return text.str();
    }
    fs::path dir;
    std::string path;
    const std::vector<std::string> known{"window.width", "keys.jump"};
};
} // namespace

TEST_F(SettingsFileTest, ReadsSettingsAndReportsEachBadLineByNumber) {
    write("# mine\nwindow.width = 1024  # wide\n\nbogus = 1\nno equals here\n = 3\nkeys.jump=J\n");
    SettingsFile file;
    std::vector<std::string> problems;
    file.load(path, known, problems);
    EXPECT_EQ(file.get("window.width")->value, "1024");
    EXPECT_EQ(file.get("window.width")->line, 2);
    EXPECT_EQ(file.get("keys.jump")->value, "J");
    EXPECT_FALSE(file.get("bogus"));
    EXPECT_EQ(problems, (std::vector<std::string>{
                            path + ":4: unknown setting \"bogus\"",
                            path + ":5: expected KEY = VALUE, not \"no equals here\"",
                            path + ":6: expected KEY = VALUE, not \"= 3\"",
                        }));
}

TEST_F(SettingsFileTest, SavingChangesOnlyWhatWasSetAndKeepsEverythingElse) {
    write("# mine\nwindow.width = 1024\nbogus = 1\n");
    SettingsFile file;
    std::vector<std::string> problems;
    file.load(path, known, problems);
    // The first key is in the file and changes in place; the second is not, so it is added at the
    // end. The unknown line stays although load reported it.
    file.set("window.width", "800");
    file.set("keys.jump", "Space");
    std::string error;
    ASSERT_TRUE(file.save(error)) << error;
    EXPECT_EQ(read(), "# mine\nwindow.width = 800\nbogus = 1\nkeys.jump = Space\n");
    EXPECT_FALSE(fs::exists(path + ".new"));
}

TEST_F(SettingsFileTest, MissingFileHasNoSettingsAndSavingMakesItsFolder) {
    SettingsFile file;
    std::vector<std::string> problems;
    path = (dir / "new" / "settings.ini").string();
    file.load(path, known, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(file.get("window.width"));
    file.set("window.width", "640");
    std::string error;
    ASSERT_TRUE(file.save(error)) << error;
    EXPECT_EQ(read(), "window.width = 640\n");
}

TEST_F(SettingsFileTest, UnwritableFolderIsReportedAndTheFileKept) {
    write("window.width = 1024\n");
    SettingsFile file;
    std::vector<std::string> problems;
    file.load(path, known, problems);
    file.set("window.width", "800");
    // A folder holding the temporary's name stops even root, whom permission bits would not.
    fs::create_directory(path + ".new"); // the temporary cannot be made
    std::string error;
    EXPECT_FALSE(file.save(error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    EXPECT_EQ(read(), "window.width = 1024\n");
}

TEST(SettingsPath, FollowsXdgConfigHome) {
    EXPECT_EQ(engine::defaultSettingsPath("/x/config", "/home/a"),
              "/x/config/nimbolark/settings.ini");
    EXPECT_EQ(engine::defaultSettingsPath("", "/home/a"), "/home/a/.config/nimbolark/settings.ini");
    EXPECT_EQ(engine::defaultSettingsPath(nullptr, "/home/a"),
              "/home/a/.config/nimbolark/settings.ini");
}

namespace {
// Loads `path`, sets a window width and saves: what load reported and whether save wrote.
struct LoadAndSave {
    std::vector<std::string> problems;
    bool saved = false;
};
// The value is set whatever load reported, so an unsaved result comes from save itself refusing.
LoadAndSave loadAndSave(const std::string& path) {
    LoadAndSave result;
    SettingsFile file;
    file.load(path, {"window.width"}, result.problems);
    file.set("window.width", "800");
    std::string error;
    result.saved = file.save(error);
    return result;
}

// The same as a player who may write the file's folder but not read the file: nobody, when the
// tests run as root (whom no permission stops), else the test's own user.
LoadAndSave loadAndSaveAsAPlayerWhoCannotRead(const fs::path& dir, const std::string& path) {
    fs::permissions(path, fs::perms::owner_write);
    if (::geteuid() != 0) return loadAndSave(path);
    // The other user must be able to write the folder, or save could fail for that reason instead
    // of the unreadable file.
    fs::permissions(dir, fs::perms::all);
    // Giving up root cannot be undone, so a child does it and the parent keeps the rights it needs
    // for cleaning up.
    pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        // Only an exit code gets back to the parent: 2 for saved, 0 for not saved with exactly one
        // problem, 1 for anything else. _exit skips the exit handlers inherited from the test
        // program.
        LoadAndSave result = loadAndSave(path);
        ::_exit(result.saved ? 2 : result.problems.size() == 1 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    LoadAndSave result;
    // A child ended by a signal counts as 4. Codes other than 0 leave the problems empty, which
    // fails the caller's size check.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 4;
    if (code == 0) result.problems = {path + ": cannot be read"};
    result.saved = code == 2;
    return result;
}
} // namespace

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsReportedAndNeverWritten) {
    write("keys.jump = J # mine\n");
    LoadAndSave result = loadAndSaveAsAPlayerWhoCannotRead(dir, path);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_NE(result.problems[0].find(path + ": cannot be read"), std::string::npos)
        << result.problems[0];
    EXPECT_FALSE(result.saved);
    // An ordinary user needs the read permission back before read() can see the text.
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(read(), "keys.jump = J # mine\n");
}

TEST_F(SettingsFileTest, OnlyRegularFilesOfAtMost64KiBAreReadAndWritten) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* problem;
    };
    // A plain blocking open of the pipe for reading would wait forever for a writer. The last file
    // has 65537 bytes, one over the limit.
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, "not a regular file"},
        {"a pipe that no one writes", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
         "not a regular file"},
        {"a link to nothing", [](const std::string& p) { fs::create_symlink("gone.ini", p); },
         "a link to nothing"},
        {"a file over 64 KiB",
         [](const std::string& p) { std::ofstream(p) << std::string(64 * 1024 + 1, '#'); },
         "larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path);
        c.make(path);
        // symlink_status looks at the link itself, so the link to nothing has a type to compare
        // after saving.
        fs::file_type before = fs::symlink_status(path).type();
        LoadAndSave result = loadAndSave(path);
        ASSERT_EQ(result.problems.size(), 1u);
        EXPECT_EQ(result.problems[0], path + ": " + c.problem + "; it is not read and not written");
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(fs::symlink_status(path).type(), before);
        EXPECT_FALSE(fs::exists(path + ".new"));
    }
}

TEST_F(SettingsFileTest, ALinkedFileIsWrittenWhereTheLinkLeadsAndTheLinkKept) {
    fs::create_directory(dir / "dotfiles");
    fs::path real = dir / "dotfiles" / "settings.ini";
    std::ofstream(real) << "# mine\nwindow.width = 1024\n";
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so permissions
    // lost in saving would show.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, path);
    LoadAndSave result = loadAndSave(path);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_TRUE(result.saved);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(read(), "# mine\nwindow.width = 800\n");
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(SettingsFileTest, ABadLineIsQuotedToItsFirst80Characters) {
    // Both lines together take 60006 bytes, which stays below the 64 KiB limit, so the lines are
    // parsed.
    std::string key(30000, 'k');
    write(key + " = 1\n" + key + "\n");
    SettingsFile file;
    std::vector<std::string> problems;
    file.load(path, known, problems);
    std::string shown = "\"" + std::string(80, 'k') + "...\" (30000 characters)";
    EXPECT_EQ(problems,
              (std::vector<std::string>{path + ":1: unknown setting " + shown,
                                        path + ":2: expected KEY = VALUE, not " + shown}));
}
