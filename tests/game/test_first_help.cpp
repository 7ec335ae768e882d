#include "PlayFixture.h"

#include "engine/core/Label.h"
#include "engine/core/UserDefault.h"
#include "game/Definition.h"
#include "game/KeyBindings.h"

#include <filesystem>
#include <unistd.h>

using namespace engine;

class FirstHelpTest : public PlayFixture {
  protected:
    void SetUp() override {
        save = std::filesystem::temp_directory_path() /
               ("nimbolark-help-" + std::to_string(::getpid()) + ".sqlite");
        std::filesystem::remove(save);
        UserDefault::instance().open(save.string());
        defaults = KeyBindings::keys(KeyBindings::Action::Jump);
        KeyBindings::bind(KeyBindings::Action::Jump, {{KeyCode(int(KeyCode::KEY_A) + 9), "J"}});
        PlayFixture::SetUp();
    }
    void TearDown() override {
        PlayFixture::TearDown();
        KeyBindings::bind(KeyBindings::Action::Jump, defaults);
        UserDefault::instance().close();
        std::filesystem::remove(save);
    }
    std::vector<std::string> helpLines() {
        std::vector<std::string> lines;
        if (Node* help = play().getChildByName("HELP"))
            for (Node* child : help->getChildren())
                if (auto* label = dynamic_cast<Label*>(child)) lines.push_back(label->getString());
        return lines;
    }

    std::filesystem::path save;
    std::vector<KeyBindings::Key> defaults;
};

TEST_F(FirstHelpTest, FirstLevelShowsTheBoundKeysOnceAndThenFades) {
    EXPECT_TRUE(helpLines().empty()); // not during the loading
    startPlay();
    auto lines = helpLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "JUMP: J, or tap the right half");
    EXPECT_NE(lines[0].find("Left / A"), std::string::npos);
    EXPECT_TRUE(Definition::isHelpShown());
    runFrames(9 * 60);
    EXPECT_TRUE(helpLines().empty());

    play().setTouchEnabled(false);
    play().reloadGame(1);
    startPlay();
    EXPECT_TRUE(helpLines().empty());
}
