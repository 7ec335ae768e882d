/*
 * Reads a sprite sheet's property list and keeps its frames, cut from one shared texture, under
 * their names and aliases. The whole description is first parsed into entries, so a bad field in
 * one frame leaves the cache as it was. The rectangles are then checked against the size in the
 * PNG header, or against a placeholder when the picture has no usable header. Frames that fit go
 * into the map, where a new frame replaces an older one of the same name.
 */
#include "engine/core/SpriteFrameCache.h"

#include "engine/core/FileUtils.h"
#include "engine/core/ImageHeader.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace engine {

namespace {
// A frame read from a sheet before its texture is known.
struct FrameEntry {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// The numbers in texts such as "{{1,2},{3,4}}" or "{5,6}"; nothing unless exactly `count`.
std::optional<std::vector<float>> parseNumbers(const std::string& text, size_t count) {
    // Braces become blanks, which strtof skips before a number, so "{{1,2},{3,4}}" is read as 1,
    // 2, 3, 4 with only the commas left as separators.
    std::string plain = text;
    for (char& c : plain)
        if (c == '{' || c == '}') c = ' ';
    std::vector<float> numbers;
    const char* p = plain.c_str();
    while (true) {
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // No progress means that a number is missing, as in an empty text or after a trailing
        // comma. An infinity or NaN is refused too, because it would defeat the comparisons in
        // rectProblem().
        if (end == p || !std::isfinite(v)) return std::nullopt;
        numbers.push_back(v);
        while (*end == ' ')
            ++end;
        if (*end == '\0') break;
        if (*end != ',') return std::nullopt;
        p = end + 1;
    }
    if (numbers.size() != count) return std::nullopt;
    return numbers;
}

std::optional<Rect> parseRect(const Value& value) {
    auto n = parseNumbers(value.asString(), 4);
    // Only the size is checked for sign here; a negative origin passes and is refused later by
    // rectProblem(), which costs that one frame and not the sheet.
    if (!n || (*n)[2] < 0 || (*n)[3] < 0) return std::nullopt;
    return Rect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

std::optional<Vec2> parsePoint(const Value& value) {
    auto n = parseNumbers(value.asString(), 2);
    if (!n) return std::nullopt;
    return Vec2((*n)[0], (*n)[1]);
}

std::optional<Size> parseSize(const Value& value) {
    auto n = parseNumbers(value.asString(), 2);
    if (!n || (*n)[0] < 0 || (*n)[1] < 0) return std::nullopt;
    return Size((*n)[0], (*n)[1]);
}

// Reads one frame dictionary; `error` names the bad field.
bool readFormat0(const PropertyList& dict, FrameEntry& frame, std::string& error) {
    auto number = [&dict](const char* key) { return dict.valueAt(key).asFloat(); };
    frame.rect = Rect(number("x"), number("y"), number("width"), number("height"));
    frame.offset = Vec2(number("offsetX"), number("offsetY"));
    // Only the magnitude counts: -64 is read as 64. An original width of 0 is replaced by the
    // rectangle's size in SpriteFrame::init().
    frame.originalSize =
        Size(std::abs(number("originalWidth")), std::abs(number("originalHeight")));
    if (frame.rect.size.width < 0 || frame.rect.size.height < 0) {
        error = "negative width or height";
        return false;
    }
    return true;
}

// Shared by the formats that write their geometry as brace texts and differ in key names. A null
// rotatedKey means that the format has no turned frames. The frame is written only after the three
// texts have parsed.
bool readFields(const PropertyList& dict, FrameEntry& frame, std::string& error,
                const char* rectKey, const char* offsetKey, const char* rotatedKey,
                const char* sizeKey) {
    auto rect = parseRect(dict.valueAt(rectKey));
    auto offset = parsePoint(dict.valueAt(offsetKey));
    auto size = parseSize(dict.valueAt(sizeKey));
    // Picks the first bad key in the order rectangle, offset, size. A "frame" of "{1,2}" has two
    // numbers instead of four and gives the error: bad frame "{1,2}".
    const char* bad = !rect ? rectKey : !offset ? offsetKey : !size ? sizeKey : nullptr;
    if (bad) {
        error = std::string("bad ") + bad + " \"" + dict.valueAt(bad).asString() + "\"";
        return false;
    }
    frame.rect = *rect;
    frame.offset = *offset;
    frame.originalSize = *size;
    frame.rotated = rotatedKey && dict.valueAt(rotatedKey).asBool();
    return true;
}

bool readFormat3(const PropertyList& dict, FrameEntry& frame, std::string& error) {
    if (!readFields(dict, frame, error, "textureRect", "spriteOffset", "textureRotated",
                    "spriteSourceSize"))
        return false;
    // Aliases are optional; each one later leads to the same SpriteFrame object as the frame's own
    // name.
    if (const PropertyList* aliases = dict.find("aliases"))
        for (size_t i = 0; i < aliases->size(); ++i)
            frame.aliases.push_back(aliases->at(i).getValue().asString());
    return true;
}

bool readFrame(const PropertyList& dict, int format, FrameEntry& frame, std::string& error) {
    if (!dict.isDict()) {
        error = "not a dictionary";
        return false;
    }
    // Format 0 sheets may also use the later keys.
    if (format == 0 && !dict.find("frame")) return readFormat0(dict, frame, error);
    // A format 0 dictionary that has a "frame" key also comes here and is read like format 1,
    // without rotation. readFrames() has limited the format to 0 to 3, so only 3 gets past this
    // branch.
    if (format <= 2) {
        return readFields(dict, frame, error, "frame", "offset", format == 2 ? "rotated" : nullptr,
                          "sourceSize");
    }
    return readFormat3(dict, frame, error);
}

// The picture's name relative to the sheet's folder: "realTextureFileName" is preferred, then
// "textureFileName", and without either the sheet's own name with its extension changed to ".png".
std::string textureNameFor(const std::string& plistFile, const PropertyList* metadata) {
    std::string name;
    if (metadata) {
        name = metadata->valueAt("realTextureFileName").asString();
        if (name.empty()) name = metadata->valueAt("textureFileName").asString();
    }
    if (!name.empty()) return directoryOf(plistFile) + name;
    auto dot = plistFile.find_last_of('.');
    // The dot must lie past the first character of the last path part. "art.v2/hero" has its dot
    // at 3 and its slash at 6, so it keeps its whole name and becomes "art.v2/hero.png". Without a
    // slash npos + 1 wraps to 0, so "hero.plist" still gives "hero.png".
    bool hasExtension = dot != std::string::npos && dot > plistFile.find_last_of('/') + 1;
    return (hasExtension ? plistFile.substr(0, dot) : plistFile) + ".png";
}

// Every frame of the sheet, or nothing with `error` set.
std::optional<std::vector<FrameEntry>> readFrames(const PropertyList& root, std::string& error) {
    const PropertyList* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        error = "no \"frames\" dictionary";
        return std::nullopt;
    }
    const PropertyList* metadata = root.find("metadata");
    // A sheet without metadata is taken as format 0.
    int format = metadata ? metadata->valueAt("format").asInt() : 0;
    if (format < 0 || format > 3) {
        error = "unknown format " + std::to_string(format);
        return std::nullopt;
    }
    std::vector<FrameEntry> entries(frames->size());
    for (size_t i = 0; i < frames->size(); ++i) {
        entries[i].name = frames->keyAt(i);
        // The first unreadable frame ends the whole sheet; its name is put before the field's
        // error.
        if (!readFrame(frames->at(i), format, entries[i], error)) {
            error = "frame \"" + entries[i].name + "\": " + error;
            return std::nullopt;
        }
    }
    return entries;
}

// The frame's size as it lies in the texture: turned when the sheet keeps it rotated.
Size storedSize(const FrameEntry& entry) {
    // A turned frame of 10 x 30 covers 30 x 10 pixels of the texture.
    return entry.rotated ? Size(entry.rect.size.height, entry.rect.size.width) : entry.rect.size;
}

// Why the frame cannot be cut from a texture of `texture` pixels; empty when it can. (Its
// numbers are finite: the parser refuses others.)
std::string rectProblem(const FrameEntry& entry, PictureSize texture) {
    Vec2 at = entry.rect.origin;
    Size size = storedSize(entry);
    char text[160];
    // The message shows the size as the sheet writes it, while the check below uses the stored,
    // possibly turned, size.
    std::snprintf(text, sizeof text, "rectangle {{%g,%g},{%g,%g}}", at.x, at.y,
                  entry.rect.size.width, entry.rect.size.height);
    // Touching the edge is allowed: x 48 with width 16 fits a texture 64 wide, and width 17 does
    // not.
    if (at.x < 0 || at.y < 0 || at.x + size.width > float(texture.width) ||
        at.y + size.height > float(texture.height))
        return std::string(text) + " lies outside the " + std::to_string(texture.width) + " x " +
               std::to_string(texture.height) + " texture";
    return {};
}

// A placeholder as large as the frames reach (up to a bound), so each shows where it would.
Texture* placeholderFor(const std::string& name, const std::vector<FrameEntry>& entries) {
    constexpr float largest = 4096;
    // Starting from 1 keeps the placeholder at least 1 x 1, even for a sheet with no frames.
    float right = 1, bottom = 1;
    for (const FrameEntry& entry : entries) {
        Size size = storedSize(entry);
        float x = entry.rect.origin.x + size.width, y = entry.rect.origin.y + size.height;
        // A frame that reaches past the bound does not enlarge the board, so rectProblem() later
        // leaves it out. A reach of 100.5 rounds up to 101, so that the frame still fits.
        if (std::isfinite(x) && x <= largest) right = std::max(right, std::ceil(x));
        if (std::isfinite(y) && y <= largest) bottom = std::max(bottom, std::ceil(y));
    }
    return Texture::createPlaceholder(name, int(right), int(bottom));
}
} // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    bool tooLarge = false;
    std::optional<std::string> text = FileUtils::instance().readText(plistFile, &tooLarge);
    if (!text) {
        logError("sprite sheet \"%s\": %s", plistFile.c_str(),
                 tooLarge ? "file too large" : "file not found");
        return false;
    }
    std::string error;
    std::optional<PropertyList> root = PropertyList::parse(*text, error);
    std::optional<std::vector<FrameEntry>> entries;
    // When parsing fails, entries stays empty and error holds the parser's message, so one check
    // below covers both failures. Past that check root is known to be set.
    if (root) entries = readFrames(*root, error);
    if (!entries) {
        logError("sprite sheet \"%s\": %s", plistFile.c_str(), error.c_str());
        return false;
    }
    // The texture's size from its header, to check the frames before it is decoded; frames of
    // a missing or unusable picture show a placeholder in its place.
    std::string textureName = textureNameFor(plistFile, root->find("metadata"));
    std::string texturePath = FileUtils::instance().fullPathForName(textureName);
    // Stands for the case of an empty path, where pngFileSize() is not called.
    std::string imageProblem = "file not found";
    std::optional<PictureSize> textureSize;
    if (!texturePath.empty()) textureSize = pngFileSize(texturePath, imageProblem);
    Texture* texture = nullptr;
    if (textureSize) {
        texture = TextureCache::instance().addImageInBackground(textureName);
    } else {
        logError("sprite sheet \"%s\": image \"%s\": %s; its frames show a placeholder",
                 plistFile.c_str(), textureName.c_str(), imageProblem.c_str());
        texture = placeholderFor(textureName, *entries);
        // The frames are checked against the board that is really used, not against the missing
        // picture.
        textureSize = PictureSize{texture->getPixelsWide(), texture->getPixelsHigh()};
    }
    for (const FrameEntry& entry : *entries) {
        if (std::string problem = rectProblem(entry, *textureSize); !problem.empty()) {
            logError("sprite sheet \"%s\": frame \"%s\": %s; left out", plistFile.c_str(),
                     entry.name.c_str(), problem.c_str());
            // A bad rectangle costs only this frame and its aliases; the sheet still counts as
            // loaded.
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, entry.rect, entry.rotated, entry.offset,
                                                 entry.originalSize);
        addSpriteFrame(frame, entry.name);
        for (const std::string& alias : entry.aliases)
            addSpriteFrame(frame, alias);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // Null is ignored, so no name in the map leads to a null frame through this method.
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

std::string SpriteFrameCache::nameOf(const SpriteFrame* frame) const {
    // The map is sorted by name, so a frame cached as "hero" with the alias "boss" is reported as
    // "boss".
    for (const auto& [name, cached] : frames_)
        if (cached.get() == frame) return name;
    return {};
}

} // namespace engine
