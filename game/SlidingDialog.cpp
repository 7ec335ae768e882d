/*
 * Sets up a dialog layer that starts hidden, and slides its panel between the middle of the screen
 * and a point above it. initDialog() has to run before listenToMenuKeys(), which uses the focus
 * created there. Both slides go through slidePanel().
 */
#include "game/SlidingDialog.h"

#include "engine/core/Director.h"
#include "game/MenuKeys.h"
#include "game/Widgets.h"

using namespace engine;

bool SlidingDialog::initDialog(PlayDelegate* scene) {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 50))) return false;
    setDelegate(scene);
    setVisible(false);
    focus = MenuFocus::create();
    return true;
}

void SlidingDialog::listenToMenuKeys(std::function<void()> back) {
    MenuKeys::listen(focus, std::move(back));
    addChild(focus);
}

void SlidingDialog::slideToMiddle(Node* panel, float seconds, std::function<void()> then) {
    Size visible = visibleSize();
    slidePanel(panel, seconds, Vec2(visible.width / 2, visible.height / 2), 255, std::move(then));
}

void SlidingDialog::slideAway(Node* panel, float seconds, std::function<void()> then) {
    slidePanel(panel, seconds, aboveScreen(), 0, std::move(then));
}

Vec2 SlidingDialog::aboveScreen() {
    Size visible = visibleSize();
    // On a screen 600 high this is 900, so a panel centred there and no taller than the screen is
    // out of sight.
    return {visible.width / 2, visible.height * 1.5f};
}

Size SlidingDialog::visibleSize() {
    return Director::instance().getVisibleSize();
}
