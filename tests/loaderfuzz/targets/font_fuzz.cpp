// libFuzzer target: the text form of a bitmap font as BitmapFont reads it (its page pictures
// are absent and become placeholders). The reader is built in, to read each input afresh.
#include "FuzzFile.h"
#include "engine/core/BitmapFont.cpp"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::RefPtr<engine::BitmapFont> font = engine::FontReader("fuzz/font.fnt").read(text);
    if (font) {
        for (char32_t c : {U'A', U' ', U'\0', U'\xffff'})
            if (const engine::Glyph* glyph = font->findGlyph(c)) (void)font->getPage(glyph->page);
        (void)font->kerning('A', 'V');
    }
    engine::TextureCache::instance().removeAll();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
