// TMXMapInfo and TMXTilesetInfo lookups, path resolution and the default file loader.
#include "engine/tmx/TMXMapInfo.h"

#include "engine/core/FileUtils.h"

#include <algorithm>
#include <iterator>

namespace engine {

bool TMXTilesetInfo::hasTile(uint32_t localId) const {
    // A collection's tile counts only when it is listed with its own picture; tileCount is not
    // consulted.
    if (isCollection()) return tiles.count(int(localId)) && !tiles.at(int(localId)).image.empty();
    if (tileCount > 0) return localId < uint32_t(tileCount);
    return true;
}

int TMXTilesetInfo::columnsForImageWidth(int width) const {
    if (tileWidth <= 0) return 0;
    // The last column has no spacing after it, so one is added to make the division come out:
    // width 68, margin 1, spacing 2 and tiles of 32 give 68 / 34 = 2.
    int usable = width - 2 * margin + spacing;
    if (usable <= 0) return 0;
    return usable / (tileWidth + spacing);
}

Rect TMXTilesetInfo::sourceRect(uint32_t localId, int columnsToUse) const {
    // Zero means unknown columns and would divide by zero below.
    if (columnsToUse <= 0) columnsToUse = 1;
    int64_t column = int64_t(localId % uint32_t(columnsToUse));
    int64_t row = int64_t(localId / uint32_t(columnsToUse));
    return Rect(float(margin + column * (tileWidth + spacing)),
                float(margin + row * (tileHeight + spacing)), float(tileWidth), float(tileHeight));
}

const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
    // The flags are the top four bits; left in, they would make the gid compare above the real
    // firstGids.
    gid &= tmx::GID_MASK;
    if (gid == 0) return nullptr;
    // tilesets are sorted by firstGid: the last one whose firstGid <= gid
    auto it = std::upper_bound(tilesets.begin(), tilesets.end(), gid,
                               [](uint32_t g, const TMXTilesetInfo& t) { return g < t.firstGid; });
    // The gid lies below the first set. Otherwise the set before `it` is returned without checking
    // that it has the tile: with firstGids 1 and 101, gid 100 gives the first set whatever its
    // tileCount. The pointer refers into `tilesets`.
    if (it == tilesets.begin()) return nullptr;
    return &*std::prev(it);
}

const TMXLayerInfo* TMXMapInfo::layer(const std::string& name) const {
    // The first layer wins when names repeat.
    for (auto& l : layers)
        if (l.name == name) return &l;
    return nullptr;
}

const TMXObjectGroupInfo* TMXMapInfo::objectGroup(const std::string& name) const {
    for (auto& g : objectGroups)
        if (g.name == name) return &g;
    return nullptr;
}

std::string resolveTMXPath(const std::string& referencingFile, const std::string& relative) {
    std::string rel = relative;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    std::string joined = (!rel.empty() && rel[0] == '/') ? rel : directoryOf(referencingFile) + rel;
    bool absolute = !joined.empty() && joined[0] == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    // The last part sets slash to size(), so start becomes size() + 1 and ends the loop.
    while (start <= joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        std::string part = joined.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A relative path keeps the ".." it cannot fold: "a/../../b" becomes "../b".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
                continue;
            }
            if (absolute) continue; // "/.." is "/"
        }
        parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

TMXFileLoader defaultTMXFileLoader() {
    return [](const std::string& path) {
        bool tooLarge = false;
        std::optional<std::string> text = FileUtils::instance().readText(path, &tooLarge);
        // Thrown so that callers can tell this from the empty result of a file that cannot be
        // read.
        if (tooLarge) throw TMXFileTooLarge();
        return text;
    };
}

} // namespace engine
