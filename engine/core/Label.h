#pragma once
// Text drawn with a bitmap font. Its content size is the text's extent: the widest line, and
// one line height per line ('\n' starts a line); lines are centred unless aligned otherwise.
// Characters the font lacks are left out; with no usable font the label shows nothing.
#include "engine/core/BitmapFont.h"
#include "engine/core/Node.h"

#include <string>
#include <vector>

namespace engine {

class Label : public Node {
  public:
    enum class Alignment { Left, Center, Right };

    static Label* createWithBMFont(const std::string& fontFile, const std::string& text);
    using Node::init;
    bool init(const std::string& fontFile, const std::string& text);

    // UTF-8 text.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(Alignment alignment);
    Alignment getAlignment() const { return alignment_; }
    BitmapFont* getFont() const { return font_.get(); }

  protected:
    void draw(Renderer& renderer, const AffineTransform& transform, Color4B color) override;

  private:
    struct PlacedGlyph {
        const Glyph* glyph;
        Vec2 origin; // bottom-left of the picture in node space
    };
    struct LineExtent {
        size_t end; // one past the line's last glyph in glyphs_
        float width;
    };
    void layout();
    // Shifts each line within the label's width.
    void align(const std::vector<LineExtent>& lines, float width);
    // Places one line's glyphs with its top at `top`; returns the line's width.
    float layoutLine(const std::u32string& line, float top);

    RefPtr<BitmapFont> font_;
    std::string text_;
    Alignment alignment_ = Alignment::Center;
    std::vector<PlacedGlyph> glyphs_;
};

} // namespace engine
