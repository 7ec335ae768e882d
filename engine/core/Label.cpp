/*
 * Lays out UTF-8 text as positioned glyphs and draws them as textured quads. A change of text or
 * alignment reruns layout(), which decodes the text, splits it into lines, places each line from x
 * = 0 and then lets align() shift the lines. draw() only submits the stored glyphs, so glyphs_
 * must match the current text, font and alignment. The y axis points up, with the first line's top
 * at the full height.
 */
#include "engine/core/Label.h"

#include "engine/core/Renderer.h"

#include <algorithm>

namespace engine {

namespace {
constexpr char32_t replacement = 0xFFFD;

// The code points of UTF-8 text; each malformed sequence reads as U+FFFD.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    size_t i = 0, n = text.size();
    while (i < n) {
        auto lead = static_cast<unsigned char>(text[i++]);
        // The lead byte's high bits give the number of continuation bytes. A stray continuation
        // byte (0x80 to 0xBF) or anything from 0xF8 up gives -1 and is replaced on its own.
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        if (extra < 0) {
            out.push_back(replacement);
            continue;
        }
        // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three extra
        // bytes. For C3 A9 the lead leaves 3, and 3 << 6 | 0x29 is U+00E9.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        int read = 0;
        // Stops in front of a byte that is no continuation, so a cut-off sequence does not swallow
        // the character after it.
        for (; read < extra && i < n && (static_cast<unsigned char>(text[i]) >> 6) == 0x2; ++read)
            c = c << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
        // The smallest code point each length may carry. C0 80 decodes to 0, below 0x80, and so
        // becomes the replacement; surrogates and values past 0x10FFFF do too.
        static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        bool valid =
            read == extra && c >= smallest[extra] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        out.push_back(valid ? c : replacement);
    }
    return out;
}

// Gives at least one line, and a trailing '\n' adds an empty one that still counts towards the
// height.
std::vector<std::u32string> splitLines(const std::u32string& text) {
    std::vector<std::u32string> lines(1);
    for (char32_t c : text) {
        if (c == U'\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}
} // namespace

Label* Label::createWithBMFont(const std::string& fontFile, const std::string& text) {
    return createAutoreleased<Label>(fontFile, text);
}

bool Label::init(const std::string& fontFile, const std::string& text) {
    setAnchorPoint({0.5f, 0.5f});
    // The font has to be set before setString(), whose layout() measures with it.
    font_ = BitmapFont::get(fontFile);
    setString(text);
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::setAlignment(Alignment alignment) {
    alignment_ = alignment;
    layout();
}

void Label::layout() {
    glyphs_.clear();
    if (!font_ || text_.empty()) {
        setContentSize({});
        return;
    }
    std::vector<std::u32string> lines = splitLines(decodeUtf8(text_));
    float lineHeight = font_->getLineHeight();
    float height = lineHeight * float(lines.size());
    std::vector<LineExtent> extents;
    float width = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Tops run downwards from the full height: three lines of height 20 start at 60, 40 and
        // 20.
        float lineWidth = layoutLine(lines[i], height - lineHeight * float(i));
        extents.push_back({glyphs_.size(), lineWidth});
        width = std::max(width, lineWidth);
    }
    align(extents, width);
    setContentSize({width, height});
}

void Label::align(const std::vector<LineExtent>& lines, float width) {
    float share = alignment_ == Alignment::Left ? 0 : alignment_ == Alignment::Center ? 0.5f : 1;
    size_t first = 0;
    for (const LineExtent& line : lines) {
        for (; first < line.end; ++first)
            glyphs_[first].origin.x += (width - line.width) * share;
    }
}

float Label::layoutLine(const std::u32string& line, float top) {
    float pen = 0;
    char32_t previous = 0;
    for (char32_t c : line) {
        const Glyph* glyph = font_->findGlyph(c);
        // A skipped character leaves `previous` alone, so kerning applies between the neighbours
        // that are really shown.
        if (!glyph) continue;
        pen += font_->kerning(previous, c);
        previous = c;
        // A glyph without a picture, such as a space, moves the pen but is not stored for drawing.
        if (glyph->rect.size.width > 0 && glyph->rect.size.height > 0) {
            // The glyph's y offset counts down from the line's top, while the origin is the bottom
            // edge: top 40, offset 5 and height 12 give y = 23.
            Vec2 origin(pen + glyph->offset.x, top - glyph->offset.y - glyph->rect.size.height);
            glyphs_.push_back({glyph, origin});
        }
        pen += glyph->advance;
    }
    return pen;
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, Color4B color) {
    if (color.a == 0) return;
    for (const PlacedGlyph& placed : glyphs_) {
        TextureQuad quad;
        quad.texture = font_->getPage(placed.glyph->page);
        quad.source = placed.glyph->rect;
        quad.quad = Rect(placed.origin, placed.glyph->rect.size);
        quad.color = color;
        renderer.drawTexture(quad, transform);
    }
}

} // namespace engine
