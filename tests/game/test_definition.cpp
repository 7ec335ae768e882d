/*
 * Checks how a play time is written, how progress is stored and read back, and which pages a link
 * request opens. The progress tests work on a save file of their own, opened before and closed
 * after each test, because Definition reads and writes through the shared UserDefault. The link
 * tests put a recording opener in place of the platform's, so no page is really opened, and take
 * it out again afterwards. Log lines are captured where the outcome shows only there.
 */
#include "engine/core/Application.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "game/AdmobHelper.h"
#include "game/Definition.h"
#include "game/SoundGame.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace engine;

struct TimeCase {
    int seconds;
    const char* text;
};

class PlayTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(PlayTime, IsHoursMinutesSecondsWithTwoDigitsAtLeast) {
    EXPECT_EQ(Definition::getTime(GetParam().seconds), GetParam().text);
}

// 3661 seconds are 3600 + 60 + 1, one of each unit. Hours are not wrapped into days or cut to two
// digits: 360000 / 3600 gives 100.
INSTANTIATE_TEST_SUITE_P(
    Examples, PlayTime,
    ::testing::Values(TimeCase{0, "00 : 00 : 00"}, TimeCase{59, "00 : 00 : 59"},
                      TimeCase{75, "00 : 01 : 15"}, TimeCase{600, "00 : 10 : 00"},
                      TimeCase{3661, "01 : 01 : 01"}, TimeCase{36000, "10 : 00 : 00"},
                      TimeCase{360000, "100 : 00 : 00"}));

class SavedProgress : public ::testing::Test {
  protected:
    // The log is kept off stderr during the test. An old file of the same name is removed before
    // the store opens, so each test starts with an empty save.
    void SetUp() override {
        setLogToStderr(false);
        path = std::filesystem::temp_directory_path() /
               ("nimbolark-progress-" + std::to_string(::getpid()) + ".sqlite");
        std::filesystem::remove(path);
        UserDefault::instance().open(path.string());
    }
    void TearDown() override {
        // The store is closed before its file is removed, and logging to stderr is switched back
        // on for the tests that follow.
        UserDefault::instance().close();
        std::filesystem::remove(path);
        setLogToStderr(true);
    }
    std::filesystem::path path;
};

TEST_F(SavedProgress, FirstStartDefaults) {
    EXPECT_EQ(Definition::getCurrLevel(), 1);
    EXPECT_EQ(Definition::getStar(3), 0);
    EXPECT_EQ(Definition::getTotalCoin(), 0);
    EXPECT_TRUE(Definition::IsSound());
    // init carries the stored sound setting over to SoundGame, which holds the flag used while
    // playing.
    Definition::init();
    EXPECT_TRUE(SoundGame::isSound);
}

TEST_F(SavedProgress, EachLevelHasItsOwnStarKeyAndValuesSurviveAReopen) {
    // Levels 3 and 30 share their first digit, so a key that mixed them up would show here.
    Definition::setStar(3, 2);
    Definition::setStar(30, 3);
    Definition::setCurrLevel(9);
    // setAddCoin adds to the purse instead of setting it: 5 + 7 + 0 = 12.
    Definition::setAddCoin(5);
    Definition::setAddCoin(7);
    Definition::setAddCoin(0);
    Definition::setSound(false);
    // Closing and opening again makes the values below come from the file and not from memory.
    UserDefault::instance().close();
    UserDefault::instance().open(path.string());
    EXPECT_EQ(Definition::getStar(3), 2);
    EXPECT_EQ(Definition::getStar(30), 3);
    EXPECT_EQ(Definition::getStar(12), 0);
    EXPECT_EQ(UserDefault::instance().getIntegerForKey("starLevel30", -1), 3);
    EXPECT_EQ(Definition::getCurrLevel(), 9);
    EXPECT_EQ(Definition::getTotalCoin(), 12);
    EXPECT_FALSE(Definition::IsSound());
}

// Values that no play could have stored read as the key's default, so a damaged or edited save
// neither locks every level nor shows a negative purse.
TEST_F(SavedProgress, StoredValuesOutsideTheirRangeReadAsTheDefault) {
    struct Case {
        const char* key;
        int stored;
        // A plain function pointer. The readers that need a level number are lambdas without
        // captures, which convert to it.
        int (*read)();
        int expected;
    };
    // The last usable value of currLevel is 31, one past the final level. Stars run from 0 to 3,
    // and the purse may hold anything from 0 to the largest int. The order matters at the end: the
    // last case leaves the purse full for the check after the loop.
    const Case cases[] = {
        {"currLevel", -5, Definition::getCurrLevel, 1},
        {"currLevel", 0, Definition::getCurrLevel, 1},
        {"currLevel", 32, Definition::getCurrLevel, 1},
        {"currLevel", 31, Definition::getCurrLevel, 31}, // every level completed
        {"starLevel4", 4, [] { return Definition::getStar(4); }, 0},
        {"starLevel4", -1, [] { return Definition::getStar(4); }, 0},
        {"starLevel4", 3, [] { return Definition::getStar(4); }, 3},
        {"totalcoin", -20, Definition::getTotalCoin, 0},
        {"totalcoin", 2147483647, Definition::getTotalCoin, 2147483647},
    };
    for (const Case& c : cases) {
        UserDefault::instance().setIntegerForKey(c.key, c.stored);
        EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.stored;
    }
    // Adding ten to the largest int would overflow, so the sum has to stop at the limit.
    Definition::setAddCoin(10); // a full purse stays full
    EXPECT_EQ(Definition::getTotalCoin(), 2147483647);
}

namespace {
// The pages that `requests` ask the platform to open; the opener only records them.
std::vector<std::string> pagesOpenedBy(const std::function<void()>& requests) {
    std::vector<std::string> opened;
    // The opener refers to the local list, so it must be taken out again before this function
    // returns.
    Application::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    requests();
    Application::setUrlOpener({});
    return opened;
}
} // namespace

// Without a Java VM, link requests open their fixed pages through the platform's opener and
// advert requests only log.
TEST(DesktopBridge, LinksOpenTheirPagesAndAdvertsOnlyLog) {
    FileUtils::instance().setSearchRoots({NIMBOLARK_SOURCE_DIR});
    LogCapture log;
    std::vector<std::string> opened = pagesOpenedBy([] {
        AdmobHelper::showRateApp();
        AdmobHelper::showMoreApps();
        AdmobHelper::showFacebook();
        AdmobHelper::showTwister();
        AdmobHelper::loadAd();
        AdmobHelper::showAd();
    });
    ASSERT_EQ(opened.size(), 4u);
    for (const auto& url : opened)
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    // The count covers all six calls.
    EXPECT_EQ(log.lines.size(), 2u);
}

// A links file edited on another system or by a mod: CRLF line ends are fine, and only an
// https address with a host, in printable ASCII without spaces, reaches the opener.
TEST(DesktopBridge, OnlyWellFormedHttpsPagesAreOpened) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("nimbolark-links-" + std::to_string(::getpid()));
    fs::create_directories(dir / "res" / "config");
    fs::path workingDir = fs::current_path();
    // Both the working directory and the search root point at the temporary tree, so
    // res/config/links.cfg is the one written below.
    fs::current_path(dir);
    FileUtils::instance().setSearchRoots({dir.string()});
    const struct {
        std::string page;
        bool opens;
    } cases[] = {
        {"https://nimbolark.example.org/rate", true},
        {"https://nimbolark.example.org:8443/a?b=c#d", true},
        {"https://nimbolark.example.org", true},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://user@example.org/", false},
        {"https://example.org:80x/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\tx", false},
        {"https://caf\xe9.example.org/", false},
        {"https://-x.example.org/", false},
        {"http://example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        // Binary mode keeps the CRLF ends as written on every platform. The stream is a temporary,
        // so the file is complete before the request reads it, and it is written anew for each
        // case.
        std::ofstream(dir / "res" / "config" / "links.cfg", std::ios::binary)
            << "# links\r\nshowRateApp=" << c.page << "\r\n";
        LogCapture log;
        std::vector<std::string> opened = pagesOpenedBy(AdmobHelper::showRateApp);
        // The page must arrive exactly as given, so the carriage return at the end of its line may
        // not be part of it.
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.page} : std::vector<std::string>{})
            << c.page;
        if (!c.opens) {
            ASSERT_FALSE(log.lines.empty()) << c.page;
            // The link stands on the second line of the file, after the # line, and the message
            // has to name that place.
            EXPECT_NE(log.lines[0].find("res/config/links.cfg:2"), std::string::npos) << c.page;
        }
    }
    // The old working directory is restored first, so the tree is not removed from under the
    // process.
    fs::current_path(workingDir);
    fs::remove_all(dir);
}
