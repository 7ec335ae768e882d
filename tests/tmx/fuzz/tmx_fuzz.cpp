// libFuzzer target for the TMX parser (built and run by tests/tmxfuzz, never by test_tmx).
//
// Input: the map's XML text, optionally followed by the byte 0x1E and the text of a
// referenced file; every referenced file (.tsx tileset, .tx template) the map asks for reads
// as that second part, so tilesets and templates are fuzzed too without touching the disk.
#include "engine/tmx/TMXMapInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string map = input, other;
    if (size_t sep = input.find('\x1e'); sep != std::string::npos) {
        map = input.substr(0, sep);
        other = input.substr(sep + 1);
    }
    const bool hasOther = map.size() != input.size();
    engine::TMXFileLoader loader = [&](const std::string&) -> std::optional<std::string> {
        if (!hasOther) return std::nullopt;
        return other;
    };
    engine::TMXParseOptions options;
    options.maxLayerTiles = 1u << 20;
    options.maxTotalTiles = 1u << 21;
    options.maxObjects = 100000;
    options.maxPoints = 10000;
    options.maxFileBytes = 1u << 20;
    options.maxFiles = 16;
    options.maxPayloadBytes = 64u << 20;
    engine::TMXMapInfo info;
    std::string error;
    bool ok = engine::parseTMX(map, "fuzz/map.tmx", loader, info, error, options);
    if (!ok) {
        if (error.empty()) __builtin_trap(); // every failure must say why
        return 0;
    }
    // walk what a map node would read
    size_t sum = 0;
    for (const auto& layer : info.layers) {
        if (layer.kind == engine::TMXLayerInfo::Kind::Tile &&
            layer.gids.size() != size_t(layer.width) * size_t(layer.height))
            __builtin_trap();
        for (uint32_t raw : layer.gids) {
            uint32_t gid = raw & engine::tmx::GID_MASK;
            if (!gid) continue;
            const engine::TMXTilesetInfo* ts = info.tilesetForGid(gid);
            if (!ts) __builtin_trap(); // the parser promised every gid names a tileset
            engine::Rect r = ts->sourceRect(gid - ts->firstGid, ts->columns > 0 ? ts->columns : 1);
            sum += size_t(r.origin.x);
        }
    }
    for (const auto& group : info.objectGroups) {
        if (group.objects.size() != group.shapes.size()) __builtin_trap();
        for (const auto& o : group.objects)
            sum += size_t(engine::valueAt(o, "y").asInt());
    }
    return int(sum & 0);
}
