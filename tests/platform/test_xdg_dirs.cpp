// Where the settings and the progress live: under the XDG base directory a variable names when
// it is an absolute path, and under the home folder otherwise.
#include "engine/platform/CommandLine.h"
#include "engine/platform/SettingsFile.h"

#include <gtest/gtest.h>

TEST(XdgDirs, ARelativeOrEmptyBaseDirectoryIsIgnored) {
    struct Case {
        const char* variable; // XDG_CONFIG_HOME for the settings, XDG_DATA_HOME for the progress
        const char* settings;
        const char* progress;
    };
    const Case cases[] = {
        {"/x", "/x/nimbolark/settings.ini", "/x/nimbolark/progress.sqlite"},
        {nullptr, "/home/a/.config/nimbolark/settings.ini",
         "/home/a/.local/share/nimbolark/progress.sqlite"},
        {"", "/home/a/.config/nimbolark/settings.ini",
         "/home/a/.local/share/nimbolark/progress.sqlite"},
        {"rel", "/home/a/.config/nimbolark/settings.ini",
         "/home/a/.local/share/nimbolark/progress.sqlite"},
        {"./rel", "/home/a/.config/nimbolark/settings.ini",
         "/home/a/.local/share/nimbolark/progress.sqlite"},
        {"~/conf", "/home/a/.config/nimbolark/settings.ini",
         "/home/a/.local/share/nimbolark/progress.sqlite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "(unset)");
        EXPECT_EQ(engine::defaultSettingsPath(c.variable, "/home/a"), c.settings);
        EXPECT_EQ(engine::defaultSavePath(c.variable, "/home/a"), c.progress);
    }
}
