#pragma once
#include "engine/core/Node.h"

#include <string>
#include <vector>

namespace engine {
class Label;
}

// The text bubble of a sign: the words wrapped to lines no wider than a width, on a rounded
// dark panel with a point at the bottom middle. Its position is that point; it starts hidden
// (transparent) and fades in and out.
class SignBubble : public engine::Node {
  public:
    static SignBubble* create(const std::string& text, float lineWidth);
    bool initWithText(const std::string& text, float lineWidth);

    void fadeIn();
    void fadeOut();
    bool isShown() const { return shown; }
    const std::string& getLines() const;

  private:
    // The panel around a text area of `inner`'s size, over its point; returns the panel's bottom.
    float buildPanel(engine::Size inner);

    engine::Label* label = nullptr;
    bool shown = false;
};

// The words of `text` in lines no wider than `width` when written in the font (a longer word
// stands alone on its line), joined by '\n'.
std::string wrapToWidth(const std::string& fontFile, const std::string& text, float width);
