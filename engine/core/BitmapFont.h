#pragma once
// A bitmap font read from the text form of an AngelCode .fnt file: glyph pictures on one or
// more page textures, with their placement, advances and kerning.
#include "engine/core/Ref.h"
#include "engine/core/Texture.h"
#include "engine/core/Types.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct Glyph {
    Rect rect;   // pixels in its page, top-left origin
    Vec2 offset; // from the pen position at the line top to the picture's top-left, y down
    float advance = 0;
    int page = 0;
};

class BitmapFont : public Ref {
  public:
    // The font in `fontFile` (a resource name), loaded once and kept. A missing or malformed
    // file is logged with its name and the problem, and gives nullptr.
    static BitmapFont* get(const std::string& fontFile);

    // nullptr for a character the font lacks.
    const Glyph* findGlyph(char32_t c) const;
    // Extra advance between two characters (usually negative), 0 when none is given.
    float kerning(char32_t first, char32_t second) const;
    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    Texture* getPage(int page) const { return pages_.at(page).get(); }

  private:
    friend class FontReader;
    static uint64_t pairKey(char32_t first, char32_t second) {
        return uint64_t(first) << 32 | second;
    }

    float lineHeight_ = 0, base_ = 0;
    std::vector<RefPtr<Texture>> pages_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kernings_;
};

} // namespace engine
