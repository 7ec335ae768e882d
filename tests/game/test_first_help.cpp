/*
 * Checks that the help on the first level names the jump key bound at that moment, goes away by
 * itself and stays away when the level is played again. The fixture binds its own key before the
 * play scene is set up, and the test reads the labels back from the scene.
 */
#include "PlayFixture.h"

#include "engine/core/Label.h"
#include "game/Definition.h"
#include "game/KeyBindings.h"
#include "support/TempStore.h"

using namespace engine;

class FirstHelpTest : public PlayFixture {
  protected:
    void SetUp() override {
        // The bindings outlast a single test, so the old jump keys are kept here for TearDown to
        // put back.
        defaults = KeyBindings::keys(KeyBindings::Action::Jump);
        KeyBindings::bind(KeyBindings::Action::Jump, {{KeyCode(int(KeyCode::KEY_A) + 9), "J"}});
        PlayFixture::SetUp();
    }
    void TearDown() override {
        PlayFixture::TearDown();
        KeyBindings::bind(KeyBindings::Action::Jump, defaults);
    }
    // Empty both when there is no HELP node and when it holds no labels. The order is that of the
    // children, which the indices in the test rely on.
    std::vector<std::string> helpLines() {
        std::vector<std::string> lines;
        if (Node* help = play().getChildByName("HELP"))
            for (Node* child : help->getChildren())
                if (auto* label = dynamic_cast<Label*>(child)) lines.push_back(label->getString());
        return lines;
    }

    TempStore store{"help"};
    std::vector<KeyBindings::Key> defaults;
};

TEST_F(FirstHelpTest, FirstLevelShowsTheBoundKeysOnceAndThenFades) {
    EXPECT_TRUE(helpLines().empty()); // not during the loading
    startPlay();
    auto lines = helpLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "JUMP: J, or tap the right half");
    EXPECT_EQ(lines[3], "MENUS: arrows, Return / Space to press, Escape / Backspace back");
    EXPECT_NE(lines[0].find("Left / A"), std::string::npos);
    EXPECT_TRUE(Definition::isHelpShown());
    runFrames(9 * 60);
    EXPECT_TRUE(helpLines().empty());

    play().setTouchEnabled(false);
    play().reloadGame(1);
    startPlay();
    EXPECT_TRUE(helpLines().empty());
}
