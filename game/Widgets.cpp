#include "game/Widgets.h"

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Sprite.h"

using namespace engine;

MenuItemSprite* menuButton(const char* normal, const char* pressed, MenuItem::Callback callback,
                           float x, float y) {
    auto* item =
        MenuItemSprite::create(Sprite::createWithSpriteFrameName(normal),
                               Sprite::createWithSpriteFrameName(pressed), std::move(callback));
    item->setPosition(x, y);
    return item;
}

void slidePanel(Node* panel, float seconds, const Vec2& to, uint8_t opacity,
                std::function<void()> then) {
    panel->runAction(Sequence::create(
        Spawn::create(MoveTo::create(seconds, to), FadeTo::create(seconds, opacity)),
        CallFunc::create(std::move(then))));
}
