#pragma once
// A node of buttons. A touch that begins on one of its visible, enabled buttons belongs to the
// menu alone; lifting it over that button is a tap.
#include "engine/core/Layer.h"
#include "engine/core/MenuItem.h"

#include <vector>

namespace engine {

class Menu : public Layer {
  public:
    template <class... Items> static Menu* create(Items*... items) {
        return createWithArray(std::vector<MenuItem*>{items...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    using Node::init;
    bool init(const std::vector<MenuItem*>& items);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void onEnter() override;
    // Whether it and every node above it are visible.
    bool isShownOnScreen() const;

  private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    MenuItem* itemAt(const Vec2& worldPoint) const;

    bool enabled_ = true;
    RefPtr<MenuItem> tracked_; // the button the current touch began on
    RefPtr<EventListenerTouchOneByOne> listener_;
};

} // namespace engine
