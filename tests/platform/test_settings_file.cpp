#include "engine/platform/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using engine::SettingsFile;
namespace fs = std::filesystem;

namespace {
class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("nimbolark-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& text) { std::ofstream(path) << text; }
    std::string read() {
        std::ostringstream text;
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
