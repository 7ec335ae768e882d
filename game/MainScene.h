#pragma once
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuFocus.h"
#include "engine/core/Scene.h"

// The title screen with paged level selection, the sound switch and the link buttons.
class MainScene : public engine::LayerColor {
  public:
    // `notice` tells the player something went wrong (a level that cannot be played); without
    // one, the menu says when progress is not being saved.
    static engine::Scene* createScene(const std::string& notice = {});
    static MainScene* create() { return engine::createAutoreleased<MainScene>(); }
    bool init() override;
    void onKeyReleased(engine::KeyCode key) override;

    // Rebuilds the level buttons of the page on show.
    void createLevels();

    void callLevel(engine::Ref* sender);
    void nextLevel(engine::Ref* sender);
    void previousLevel(engine::Ref* sender);
    void callSound(engine::Ref* sender);
    void callFacebook(engine::Ref* sender);
    void callTwister(engine::Ref* sender);
    void callMore(engine::Ref* sender);
    void callRate(engine::Ref* sender);
    void callExit(engine::Ref* sender);

  private:
    engine::Node* buildPanel(float w, float h);
    engine::Menu* buildSoundAndSocialButtons();
    engine::MenuItem* levelButton(int number, float x, float y);
    void showPage(int newPage);
    void showNotice(const std::string& notice);
    // The focus starts on the highest unlocked level, its page shown.
    void buildFocus(engine::Menu* panelButtons, engine::Menu* soundAndSocial);
    // Left and Right at the edge of the level grid turn the page, as the arrows do.
    bool turnPageAtEdge(engine::MenuFocus::Direction direction);
    void focusSlot(int slot);
    // The place of the focused level button on its page, or -1.
    int focusedSlot() const;
    void goBack();

    engine::Menu* levelMenu = nullptr;
    engine::MenuFocus* focus = nullptr;
    int unlockedLevel = 1;
    int page = 0;
    int lastPage = 3;
};
