#pragma once
// The keyboard and controller focus over the buttons of a screen's menus: at most one focused
// button, moved to the nearest shown button in a direction and pressed as a tap presses it.
// It is drawn while keys or controllers are in use or the mouse hovers a button, and hidden
// from the first touch or click until the next key or button.
#include "engine/core/EventListeners.h"
#include "engine/core/Menu.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace engine {

class MenuFocus : public Node {
  public:
    enum class Direction { Left, Right, Up, Down };
    // A held direction moves again after this long, then at every step of this.
    static constexpr float repeatDelay = 0.4f, repeatInterval = 0.12f;

    static MenuFocus* create() { return createAutoreleased<MenuFocus>(); }
    bool init() override;
    void onEnter() override;

    // The menus whose shown, enabled buttons take the focus.
    void addMenu(Menu* menu);
    // Moves the focus to `item`, one of the menus' buttons (nullptr takes it away).
    void focus(MenuItem* item);
    // The focused button while it is shown and enabled in one of the menus, else nullptr.
    MenuItem* getFocusedItem() const;
    bool isDrawn() const { return drawn_; }

    // To the nearest shown button that way; false (the focus stays) when there is none.
    // Without a focused button the first one takes the focus.
    bool move(Direction direction);
    // Presses the focused button: its handler runs as on a tap. False without one.
    bool choose();
    // A held direction moves at once and repeats until it is let go; the latest held wins.
    // Held while no button shows, it does nothing.
    void hold(Direction direction);
    void letGo(Direction direction);
    // The mouse at `worldPoint` without a button held: the button under it takes the focus.
    void hover(const Vec2& worldPoint);

    // Asked before every move, repeats included: true when the screen moved the focus itself
    // (turning a page at the edge of a grid).
    std::function<bool(Direction)> onMove;

  private:
    void update(float dt) override;
    std::vector<MenuItem*> focusableItems() const;
    void setDrawn(bool drawn);

    std::vector<RefPtr<Menu>> menus_;
    RefPtr<MenuItem> focused_;
    bool drawn_ = true;
    std::array<int, 4> holds_{}; // sources holding each direction
    std::optional<Direction> repeating_;
    float repeatIn_ = 0;
    RefPtr<EventListenerInputDevice> deviceListener_;
    RefPtr<EventListenerMouse> mouseListener_;
};

} // namespace engine
