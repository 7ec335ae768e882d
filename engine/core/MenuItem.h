#pragma once
// Buttons for menus. A two-sprite button shows its pressed sprite while a touch holds it.
#include "engine/core/Node.h"

#include <functional>

namespace engine {

class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;
    bool init() override;
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    // Calls the handler with this item as the sender.
    virtual void activate();
    // Whether a point in world space lies on the item.
    bool containsWorldPoint(const Vec2& worldPoint) const;
    Vec2 worldCentre() const;

    // The keyboard and controller focus (a MenuFocus moves it): a focused item is drawn a
    // little larger, over its focus mark when it has one.
    void setFocused(bool focused);
    bool isFocused() const { return focused_; }
    // A picture drawn behind the item, centred on it, while it has the focus (a glow).
    void setFocusMark(Node* mark);

  private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    bool focused_ = false;
    float restScale_ = 1;    // the scale it had before the focus came
    RefPtr<Node> focusMark_; // kept: a clean-up drops the item's children, the focus may stay
};

class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normal, Node* pressed, Callback callback = {});
    using Node::init;
    bool init(Node* normal, Node* pressed, Callback callback);
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return pressed_; }
    void selected() override;
    void unselected() override;

  private:
    // Puts `image` in the place of the picture in `slot`, covering the item from its origin.
    void replaceImage(Node*& slot, Node* image);
    void showPressed(bool pressed);
    Node* normal_ = nullptr;
    Node* pressed_ = nullptr;
};

} // namespace engine
