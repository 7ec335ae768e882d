// Reading and building a level-sized map: 400 x 20 tiles of 32 px, two tile layers (CSV and
// base64+zlib), 500 objects with properties in the seven groups the game reads. Target: at
// most 5 ms (median) for BM_TMXReadAndBuild. Run:
//   build/tmx/bench/bench_tmx_load --benchmark_repetitions=10 --benchmark_report_aggregates_only
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/tmx/TMXMapInfo.h"
#include "engine/tmx/TMXTiledMap.h"
#include "tests/support/Base64.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>

namespace {

// The map's header and layer tags in makeMap() spell out 400 and 20 as text, so a change of size
// has to be made there as well.
constexpr int kW = 400, kH = 20, kObjects = 500;

// Layer 0 has three solid rows at the bottom, tiles 1 to 4, and in row 8 platforms three tiles
// wide out of every seven. Layer 1 fills one cell in five and sets the top bit, TMX's horizontal
// flip flag, in every third column: column 3 of row 1 holds tile 5 flipped, 0x80000005. A 0 is an
// empty cell.
uint32_t gidAt(int c, int r, int layer) {
    if (layer == 0) return r >= kH - 3 ? uint32_t(1 + (c % 4)) : (r == 8 && c % 7 < 3 ? 5u : 0u);
    return (c * 31 + r * 17) % 5 == 0
               ? uint32_t(1 + (c + r) % 8) | ((c % 3 == 0) ? 0x80000000u : 0u)
               : 0u;
}

// Assembles the whole document in memory, the same text on every call, so runs can be compared
// with each other.
std::string makeMap() {
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="400" height="20" tilewidth="32" tileheight="32" infinite="0">
 <tileset firstgid="1" name="terrain" tilewidth="32" tileheight="32" tilecount="8" columns="4">
  <image source=")" +
                    std::string(NIMBOLARK_SOURCE_DIR) +
                    R"(/tests/fixtures/tmx/tiles.png" width="128" height="64"/>
 </tileset>
 <layer id="1" name="bg2" width="400" height="20">
  <data encoding="csv">
)";
    for (int r = 0; r < kH; ++r) {
        for (int c = 0; c < kW; ++c) {
            s += std::to_string(gidAt(c, r, 0));
            // Commas separate the values across line ends too; only the very last tile goes
            // without one, or the list would end in an empty value.
            if (!(r == kH - 1 && c == kW - 1)) s += ',';
        }
        s += '\n';
    }
    s += "</data>\n </layer>\n <layer id=\"2\" name=\"bg1\" width=\"400\" height=\"20\">\n"
         "  <data encoding=\"base64\" compression=\"zlib\">\n   ";
    std::string raw;
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) {
            uint32_t g = gidAt(c, r, 1);
            // TMX stores tile numbers as four bytes, lowest first, whatever the byte order of the
            // machine: 0x80000005 becomes 05 00 00 80. The layer comes to 32,000 bytes before
            // compression.
            for (int k = 0; k < 4; ++k)
                raw += char((g >> (8 * k)) & 0xFF);
        }
    // compressBound() gives the largest size the result can have, so the buffer cannot be too
    // small. compress2() then replaces size with the length really written, and the string is cut
    // to it before encoding.
    uLongf size = compressBound(uLong(raw.size()));
    std::string z(size, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    z.resize(size);
    s += base64(z) + "\n  </data>\n </layer>\n";
    // BM_TMXReadAndBuild looks up the group "item" by name, so that one has to stay in the list.
    const char* groups[] = {"drash",  "collision", "item",     "coin",
                            "bricks", "obstacles", "elevators"};
    // Runs on across the groups, so every object in the map has its own id and name.
    int id = 1;
    for (int g = 0; g < 7; ++g) {
        s += std::string(" <objectgroup name=\"") + groups[g] + "\">\n";
        if (g == 0)
            s += "  <properties><property name=\"r\" type=\"int\" value=\"90\"/><property "
                 "name=\"g\" type=\"int\" "
                 "value=\"216\"/><property name=\"b\" type=\"int\" value=\"223\"/><property "
                 "name=\"bg\" "
                 "value=\"bg1.png\"/></properties>\n";
        // Hands out the remainder one by one: 500 over 7 groups is 71 each with 3 left over, so
        // the first three groups get 72.
        int count = kObjects / 7 + (g < kObjects % 7 ? 1 : 0);
        for (int i = 0; i < count; ++i, ++id) {
            // Spreads the objects over the map's 12,800 x 640 pixels; object 500 lands at (5700,
            // 100).
            int x = (id * 37) % (kW * 32), y = (id * 13) % (kH * 32);
            s += "  <object id=\"" + std::to_string(id) + "\" name=\"obj" + std::to_string(id) +
                 "\" type=\"" + std::to_string(id % 10) + "\" x=\"" + std::to_string(x) +
                 "\" y=\"" + std::to_string(y) +
                 "\" width=\"32\" height=\"32\">\n   <properties>\n"
                 "    <property name=\"meta\" value=\"border\"/>\n"
                 "    <property name=\"from\" type=\"float\" value=\"100.5\"/>\n"
                 "    <property name=\"coin\" type=\"int\" value=\"3\"/>\n"
                 "   </properties>\n  </object>\n";
        }
        s += " </objectgroup>\n";
    }
    s += "</map>\n";
    return s;
}

// Builds the text on the first call and keeps it. Both benchmarks call this ahead of their loops,
// so making the map is never timed.
const std::string& mapText() {
    static const std::string text = makeMap();
    return text;
}

void BM_TMXParse(benchmark::State& state) {
    const std::string& xml = mapText();
    for (auto _ : state) {
        // A fresh result for every pass, so filling and freeing it both belong to the measured
        // time.
        engine::TMXMapInfo info;
        std::string error;
        if (!engine::parseTMX(xml, "bench/map.tmx", {}, info, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(info.layers.data());
    }
    // Lets the library report throughput in bytes per second beside the time.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_TMXParse)->Unit(benchmark::kMillisecond);

// What PlayScene::reloadGame pays: read the text, build the map node with its layers and
// object groups, and free the previous one.
void BM_TMXReadAndBuild(benchmark::State& state) {
    const std::string& xml = mapText();
    for (auto _ : state) {
        engine::TMXTiledMap* map = engine::TMXTiledMap::createWithXML(xml, "bench/map.tmx");
        // Leaving the loop here keeps the lines below from using a null map.
        if (!map) {
            state.SkipWithError("the map did not build (see the log)");
            break;
        }
        benchmark::DoNotOptimize(map->getObjectGroup("item")->getObjects().size());
        // No main loop runs here to empty the pool, so it is drained by hand; otherwise the maps
        // would pile up and their freeing would go unmeasured. The map must not be used after
        // this.
        engine::AutoreleasePool::instance().drain();
    }
    state.counters["objects"] = kObjects;
    state.counters["tiles"] = kW * kH * 2;
}
BENCHMARK(BM_TMXReadAndBuild)->Unit(benchmark::kMillisecond);

} // namespace
