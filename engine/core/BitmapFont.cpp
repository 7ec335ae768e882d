/*
 * Turns the text form of a .fnt file into a BitmapFont and answers glyph and kerning lookups on
 * it. BitmapFont::get resolves the name, looks in its cache and otherwise hands the text to a
 * FontReader, which splits each line into fields, range-checks them and fills the font's tables
 * directly. The "common" line must come before the "page" and "char" lines, which are checked
 * against its sizes. Page textures are requested only after the whole text has passed, so a
 * malformed font loads none.
 */
#include "engine/core/BitmapFont.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace engine {

namespace {
// Bounds for the numbers in a font file; with sides this small the sums in readChar cannot
// overflow a long.
constexpr long maxTextureSide = 16384;
constexpr long maxMetric = 4096; // line height, offsets, advances and kerning, in pixels
constexpr long maxPages = 64;

// The tag of a line and its key=value pairs; quoted values may hold spaces.
struct FontLine {
    std::string tag;
    std::map<std::string, std::string> fields;
};

// Walks the line once with the index i, which both lambdas move. For `page id=0 file="a b.png"`
// the tag is "page" and the fields are id "0" and file "a b.png". A repeated key keeps its last
// value, and a quote left open gives nothing.
std::optional<FontLine> splitLine(const std::string& line) {
    FontLine result;
    size_t i = 0, n = line.size();
    auto skipSpaces = [&] {
        while (i < n && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
    };
    auto word = [&](auto stop) {
        size_t start = i;
        while (i < n && !stop(line[i]))
            ++i;
        return line.substr(start, i - start);
    };
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    skipSpaces();
    result.tag = word(isSpace);
    // Each pass starts on a character that is not a space and consumes at least one, even for a
    // stray '=', so the loop ends. A trailing carriage return counts as space, so files with CRLF
    // line ends read the same.
    for (skipSpaces(); i < n; skipSpaces()) {
        std::string key = word([&](char c) { return c == '=' || isSpace(c); });
        if (i >= n || line[i] != '=') continue; // a word without a value
        ++i;
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return std::nullopt;
            result.fields[key] = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            result.fields[key] = word(isSpace);
        }
    }
    return result;
}
} // namespace

// Builds a font line by line; the first problem found stops it.
class FontReader {
  public:
    explicit FontReader(std::string fontFile)
        : file_(std::move(fontFile)), font_(new BitmapFont()) {
        font_->release(); // font_ holds the only reference
    }

    // Returns the finished font, or nullptr after logging the first problem. A partly filled font
    // is never handed out.
    RefPtr<BitmapFont> read(const std::string& text) {
        if (text.starts_with("BMF")) return fail("the binary form is not supported");
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            ++lineNumber_;
            if (!readLine(line)) return fail(error_);
        }
        // Zero tells fail() to leave out the line number, since the problems below belong to the
        // file as a whole.
        lineNumber_ = 0;
        if (!hasCommon_) return fail("no \"common\" line");
        // A page declared by the count in "common" but given no "page" line still has its empty
        // name here.
        for (size_t page = 0; page < pageFiles_.size(); ++page)
            if (pageFiles_[page].empty()) return fail("no file for page " + std::to_string(page));
        // Loaded in page order, so that a glyph's page number is also its index in pages_.
        for (const std::string& page : pageFiles_)
            font_->pages_.emplace_back(
                TextureCache::instance().addImageInBackground(directoryOf(file_) + page));
        return font_;
    }

  private:
    RefPtr<BitmapFont> fail(const std::string& problem) {
        std::string where = lineNumber_ ? "line " + std::to_string(lineNumber_) + ": " : "";
        logError("bitmap font \"%s\": %s%s", file_.c_str(), where.c_str(), problem.c_str());
        return nullptr;
    }

    // Stores the text for read() to log with the line number, and returns false so that a reader
    // can fail in one return statement.
    bool problem(const std::string& text) {
        error_ = text;
        return false;
    }

    // The number under `key` in [low, high]; `fallback` when absent and one is given.
    bool number(const FontLine& line, const char* key, long low, long high, long& out,
                std::optional<long> fallback = std::nullopt) {
        auto it = line.fields.find(key);
        if (it == line.fields.end()) {
            if (fallback) out = *fallback;
            return fallback ? true : problem(std::string("\"") + line.tag + "\" without " + key);
        }
        // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
        // refuse a good number.
        errno = 0;
        char* end = nullptr;
        out = std::strtol(it->second.c_str(), &end, 10);
        // The whole value must be a number: an empty one leaves end at the start, and "12px"
        // leaves it on the 'p'.
        if (end == it->second.c_str() || *end != '\0' || errno == ERANGE || out < low || out > high)
            return problem(std::string("bad ") + key + " \"" + it->second + "\"");
        return true;
    }

    bool readLine(const std::string& text) {
        std::optional<FontLine> line = splitLine(text);
        if (!line) return problem("unterminated quote");
        if (line->tag == "common") return readCommon(*line);
        if (line->tag == "page") return readPage(*line);
        if (line->tag == "char") return readChar(*line);
        if (line->tag == "kerning") return readKerning(*line);
        return true; // info, chars, kernings and unknown lines carry nothing we need
    }

    // hasCommon_ is set last, once every field has passed, because the page and char readers take
    // it as proof that the sizes and pageFiles_ are ready.
    bool readCommon(const FontLine& line) {
        long lineHeight, base, pages;
        if (hasCommon_)
            return problem("a second \"common\" line"); // chars read so far rely on the first
        // The order matters: lineHeight is read first because it is the fallback for a missing
        // base.
        if (!number(line, "lineHeight", 1, maxMetric, lineHeight) ||
            !number(line, "base", 0, maxMetric, base, lineHeight) ||
            !number(line, "scaleW", 1, maxTextureSide, scaleW_) ||
            !number(line, "scaleH", 1, maxTextureSide, scaleH_) ||
            !number(line, "pages", 1, maxPages, pages, 1))
            return false;
        font_->lineHeight_ = float(lineHeight);
        font_->base_ = float(base);
        pageFiles_.assign(size_t(pages), {});
        hasCommon_ = true;
        return true;
    }

    bool readPage(const FontLine& line) {
        long id;
        if (!hasCommon_) return problem("\"page\" before \"common\"");
        // The id is bounded by the page count, so it can index pageFiles_ directly; a repeated id
        // replaces the earlier file name.
        if (!number(line, "id", 0, long(pageFiles_.size()) - 1, id)) return false;
        auto file = line.fields.find("file");
        if (file == line.fields.end() || file->second.empty()) return problem("page without file");
        pageFiles_[size_t(id)] = file->second;
        return true;
    }

    // Offsets and page may be left out and count as 0; the other fields are required. A width or
    // height of 0 is accepted, which suits a space that only advances the pen.
    bool readChar(const FontLine& line) {
        long id, x, y, w, h, dx, dy, advance, page;
        if (!hasCommon_) return problem("\"char\" before \"common\"");
        if (!number(line, "id", 0, 0x10FFFF, id) || !number(line, "x", 0, scaleW_, x) ||
            !number(line, "y", 0, scaleH_, y) || !number(line, "width", 0, scaleW_, w) ||
            !number(line, "height", 0, scaleH_, h) ||
            !number(line, "xoffset", -maxMetric, maxMetric, dx, 0) ||
            !number(line, "yoffset", -maxMetric, maxMetric, dy, 0) ||
            !number(line, "xadvance", -maxMetric, maxMetric, advance) ||
            !number(line, "page", 0, long(pageFiles_.size()) - 1, page, 0))
            return false;
        // Each number may be in range while the sum is not: on a page 256 wide, x=250 with
        // width=10 ends at 260 and is refused, while x=246 ends at 256 and fits.
        if (x + w > scaleW_ || y + h > scaleH_)
            return problem("char " + std::to_string(id) + " lies outside its page");
        font_->glyphs_[char32_t(id)] = Glyph{Rect(float(x), float(y), float(w), float(h)),
                                             Vec2(float(dx), float(dy)), float(advance), int(page)};
        return true;
    }

    // Needs no "common" line and does not ask whether the font has the two characters. The pair is
    // ordered, so 65 then 86 is a different key from 86 then 65.
    bool readKerning(const FontLine& line) {
        long first, second, amount;
        if (!number(line, "first", 0, 0x10FFFF, first) ||
            !number(line, "second", 0, 0x10FFFF, second) ||
            !number(line, "amount", -maxMetric, maxMetric, amount))
            return false;
        font_->kernings_[BitmapFont::pairKey(char32_t(first), char32_t(second))] = float(amount);
        return true;
    }

    std::string file_;
    RefPtr<BitmapFont> font_;
    std::vector<std::string> pageFiles_;
    long scaleW_ = 0, scaleH_ = 0;
    bool hasCommon_ = false;
    // Counts from 1 while lines are read; 0 means that there is no line to name.
    int lineNumber_ = 0;
    std::string error_;
};

// The cache keeps a reference to each font, so the returned pointer stays valid without the caller
// retaining it.
BitmapFont* BitmapFont::get(const std::string& fontFile) {
    // By the file found, so a font is parsed (and its problems logged) once; nullptr: unusable.
    static std::map<std::string, RefPtr<BitmapFont>> cache;
    static std::set<std::string> reportedMissing;
    std::string path = FileUtils::instance().fullPathForName(fontFile);
    if (path.empty()) {
        // A missing file has no path to cache under, so it is looked up again at each call but
        // logged once per name.
        if (reportedMissing.insert(fontFile).second)
            logError("bitmap font \"%s\": file not found", fontFile.c_str());
        return nullptr;
    }
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    bool tooLarge = false;
    std::optional<std::string> text = FileUtils::instance().readText(path, &tooLarge);
    RefPtr<BitmapFont> font;
    if (!text)
        logError("bitmap font \"%s\": %s", fontFile.c_str(),
                 tooLarge ? "file too large" : "cannot read the file");
    else
        font = FontReader(fontFile).read(*text);
    // A failure is cached too, as a null entry, so an unusable file is neither read nor logged
    // again.
    cache[path] = font;
    return font.get();
}

const Glyph* BitmapFont::findGlyph(char32_t c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(char32_t first, char32_t second) const {
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

} // namespace engine
