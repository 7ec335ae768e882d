// Bad input: every case is refused with a message naming the file, the layer or tileset and
// the problem; none crashes, reads out of bounds or allocates without bound (the fuzzer in
// tests/tmxfuzz goes on from here).
#include "TMXTestUtil.h"
#include "tests/support/Base64.h"
#include "tests/support/BytesRead.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/tmx/TMXMapInfo.h"
#include "engine/tmx/TMXTiledMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <zlib.h>

using namespace engine;

namespace {

// Eight tiles in four columns and two rows (64x32 pixels at 16 each), starting at gid 1. Valid
// gids in the table are therefore 1 to 8, with 0 for an empty cell; 9 is the first one out of
// range.
const char* kTileset =
    R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="8" columns="4"><image source="t.png" width="64" height="32"/></tileset>)";

// Builds a map document around the given layers. `mapAttrs` has to carry the width and height,
// since the rest of the tag is fixed; the default 2x2 makes four cells. The tileset text goes in
// ahead of the layers, and an empty string gives a map with no tileset. Nothing is escaped, so a
// case can pass malformed markup straight through.
std::string mapWith(const std::string& layers,
                    const std::string& mapAttrs = R"(width="2" height="2")",
                    const std::string& tileset = kTileset) {
    return R"(<?xml version="1.0"?><map version="1.8" orientation="orthogonal" )" + mapAttrs +
           R"( tilewidth="16" tileheight="16">)" + tileset + layers + "</map>";
}

// Wraps `data` in a layer of fixed size 2x2. Correct data is thus four gids, or 16 bytes once
// decoded, which is where the "expected 4" and "expected 16" in the table come from.
std::string layer(const std::string& data, const std::string& name = "bg1") {
    return R"(<layer id="1" name=")" + name + R"(" width="2" height="2">)" + data + "</layer>";
}

// Lays out each gid as four bytes, lowest byte first, the order TMX uses for binary layer data.
// Gid 3 becomes 03 00 00 00. The string holds zero bytes, so its length must come from size() and
// not from a C string function.
std::string gidBytes(std::vector<uint32_t> gids) {
    std::string s;
    for (uint32_t g : gids)
        for (int k = 0; k < 4; ++k)
            s += char((g >> (8 * k)) & 0xFF);
    return s;
}

std::string zlibCompress(const std::string& in) {
    // compressBound gives the largest size the output can need. compress then overwrites `size`
    // with the number of bytes it really wrote, and the resize below cuts off the unused tail,
    // which would otherwise follow the stream as zero bytes.
    uLongf size = compressBound(uLong(in.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
             uLong(in.size()));
    out.resize(size);
    return out;
}

// One row of the table: a map text and what the parser must say about it. `files` pairs a path
// with the content to be found there, for maps that refer to a tileset or template. Its default
// lets rows without references leave it out.
struct BadCase {
    const char* label;
    std::string xml;
    std::vector<std::string> expected; // substrings of the error text
    std::vector<std::pair<std::string, std::string>> files = {};
};

// Builds the table anew on each call. Rows start from a valid skeleton and spoil one thing, so
// that the expected message can only come from that fault. A new row should do the same, and its
// valid counterpart belongs in the test of good variants further down.
std::vector<BadCase> badCases() {
    const std::string ok4 = gidBytes({1, 2, 3, 4});
    // Five gids make 20 bytes, one tile more than the 2x2 layer holds; the three in the next line
    // make 12, one tile fewer. Both are valid zlib streams, so the fault lies only in the decoded
    // length and not in the compression.
    std::string zlibLong = zlibCompress(gidBytes({1, 2, 3, 4, 5}));
    std::string zlibShort = zlibCompress(gidBytes({1, 2, 3}));
    std::string zlibOk = zlibCompress(ok4);
    // Some rows rest on arithmetic. The gid 2147483657 is 2^31 + 9: its top bit is a flip flag,
    // and with that masked off 9 remains, one past the tileset's last gid 8, so the message must
    // say 9. In "1,999,3,4" the bad gid has index 1, which in a layer two wide is column 1, row 0.
    // The CSV value 4294967296 is 2^32, the first number that no longer fits in 32 bits.
    return {
        {"empty text", "", {"mem/test.tmx", "XML error"}},
        {"not xml", "this is not a map", {"mem/test.tmx", "XML error"}},
        {"truncated xml",
         mapWith(layer(R"(<data encoding="csv">1,2,3,4</data>)")).substr(0, 200),
         {"mem/test.tmx", "XML error"}},
        {"mismatched tags", "<map><layer></map>", {"XML error", "mismatch"}},
        {"no map element", "<tileset/>", {"no <map> element"}},
        {"isometric",
         mapWith("").replace(mapWith("").find("orthogonal"), 10, "isometric"),
         {"Unsupported map orientation: \"isometric\""}},
        {"hexagonal",
         mapWith("").replace(mapWith("").find("orthogonal"), 10, "hexagonal"),
         {"Unsupported map orientation"}},
        {"zero width", mapWith("", R"(width="0" height="2")"), {"Invalid map size 0x2"}},
        {"negative height", mapWith("", R"(width="3" height="-2")"), {"Invalid map size 3x-2"}},
        {"huge map", mapWith("", R"(width="100000" height="100000")"), {"Map too large"}},
        {"garbage width",
         mapWith("", R"(width="abc" height="2")"),
         {"Invalid value 'abc' for attribute 'width'"}},
        {"zero tile size",
         R"(<map orientation="orthogonal" width="2" height="2" tilewidth="0" tileheight="16"></map>)",
         {"Invalid tile size 0x16"}},
        {"csv too short",
         mapWith(layer(R"(<data encoding="csv">1,2,3</data>)")),
         {"Corrupt layer data for layer 'bg1'", "CSV has 3 tiles, expected 4"}},
        {"csv too long",
         mapWith(layer(R"(<data encoding="csv">1,2,3,4,1</data>)")),
         {"Corrupt layer data for layer 'bg1'", "CSV has 5 tiles, expected 4"}},
        {"csv garbage",
         mapWith(layer(R"(<data encoding="csv">1,x,3,4</data>)")),
         {"Corrupt layer data for layer 'bg1'", "invalid CSV entry 'x'"}},
        {"csv empty entry",
         mapWith(layer(R"(<data encoding="csv">1,,3,4</data>)")),
         {"Corrupt layer data for layer 'bg1'"}},
        {"csv negative",
         mapWith(layer(R"(<data encoding="csv">1,-2,3,4</data>)")),
         {"Corrupt layer data for layer 'bg1'"}},
        {"csv beyond 32 bits",
         mapWith(layer(R"(<data encoding="csv">1,4294967296,3,4</data>)")),
         {"Corrupt layer data for layer 'bg1'"}},
        {"base64 too short",
         mapWith(layer(R"(<data encoding="base64">)" + base64(gidBytes({1, 2, 3})) + "</data>")),
         {"Corrupt layer data for layer 'bg1'", "12 bytes, expected 16"}},
        {"base64 too long",
         mapWith(
             layer(R"(<data encoding="base64">)" + base64(gidBytes({1, 2, 3, 4, 5})) + "</data>")),
         {"Corrupt layer data for layer 'bg1'", "longer than the expected 16 bytes"}},
        {"base64 bad characters",
         mapWith(layer(R"(<data encoding="base64">AAAA$AAA</data>)")),
         {"Corrupt layer data for layer 'bg1'", "invalid base64"}},
        {"zlib too long",
         mapWith(layer(R"(<data encoding="base64" compression="zlib">)" + base64(zlibLong) +
                       "</data>")),
         {"Corrupt layer data for layer 'bg1'", "longer than the expected 16 bytes"}},
        {"zlib too short",
         mapWith(layer(R"(<data encoding="base64" compression="zlib">)" + base64(zlibShort) +
                       "</data>")),
         {"Corrupt layer data for layer 'bg1'"}},
        {"zlib truncated stream",
         mapWith(layer(R"(<data encoding="base64" compression="zlib">)" +
                       base64(zlibOk.substr(0, zlibOk.size() / 2)) + "</data>")),
         {"Corrupt layer data for layer 'bg1'"}},
        {"zlib not compressed",
         mapWith(layer(R"(<data encoding="base64" compression="zlib">)" + base64(ok4) + "</data>")),
         {"Corrupt layer data for layer 'bg1'"}},
        {"gzip garbage",
         mapWith(layer(R"(<data encoding="base64" compression="gzip">AAAAAAAAAAAA</data>)")),
         {"Corrupt layer data for layer 'bg1'"}},
        {"zstd garbage",
         mapWith(layer(R"(<data encoding="base64" compression="zstd">AAAAAAAAAAAA</data>)")),
         {"Corrupt layer data for layer 'bg1'", "zstd"}},
        {"zstd empty",
         mapWith(layer(R"(<data encoding="base64" compression="zstd"></data>)")),
         {"Corrupt layer data for layer 'bg1'"}},
        {"unknown encoding",
         mapWith(layer(R"(<data encoding="base32">AAAA</data>)")),
         {"Unknown encoding: base32", "'bg1'"}},
        {"unknown compression",
         mapWith(layer(R"(<data encoding="base64" compression="lzma">AAAA</data>)")),
         {"Compression method 'lzma' not supported", "'bg1'"}},
        {"too many xml tiles",
         mapWith(layer(
             R"(<data><tile gid="1"/><tile gid="1"/><tile gid="1"/><tile gid="1"/><tile gid="1"/></data>)")),
         {"Too many <tile> elements for layer 'bg1'"}},
        {"bad xml gid",
         mapWith(layer(R"(<data><tile gid="-1"/></data>)")),
         {"Invalid tile gid '-1' in layer 'bg1'"}},
        {"gid beyond every tileset",
         mapWith(layer(R"(<data encoding="csv">1,999,3,4</data>)")),
         {"Invalid tile: 999", "layer 'bg1'", "column 1, row 0"}},
        {"gid beyond a tileset's count (flags masked)",
         mapWith(layer(R"(<data encoding="csv">1,2147483657,3,4</data>)")),
         {"Invalid tile: 9", "layer 'bg1'"}},
        {"gid with no tileset at all",
         mapWith(layer(R"(<data encoding="csv">0,0,5,0</data>)"), R"(width="2" height="2")", ""),
         {"Invalid tile: 5"}},
        {"tile object gid beyond every tileset",
         mapWith(R"(<objectgroup name="item"><object id="7" gid="77" x="0" y="0"/></objectgroup>)"),
         {"Invalid tile: 77", "object 7", "'item'"}},
        {"layer size nonsensical",
         mapWith(R"(<layer name="bg2" width="-1" height="2"><data encoding="csv"></data></layer>)"),
         {"Invalid size -1x2 of layer 'bg2'"}},
        {"layer too large",
         mapWith(
             R"(<layer name="bg2" width="100000" height="100000"><data encoding="csv"></data></layer>)"),
         {"Layer 'bg2' too large"}},
        {"too many tiles in all layers",
         mapWith(std::string(40, ' ') +
                 [] {
                     // Three layers of 4000 x 4000 hold 16 million tiles each. The error has to
                     // name 'l2', the third, so the first two (32 million) must pass and only the
                     // running total of 48 million may be refused. Raising the total limit to 48
                     // million or more would need larger numbers here. The layers have no data, so
                     // the text stays tiny while the declared sizes are huge.
                     std::string s;
                     for (int i = 0; i < 3; ++i)
                         s += R"(<layer name="l)" + std::to_string(i) +
                              R"(" width="4000" height="4000"/>)";
                     return s;
                 }()),
         {"Too many tiles in all layers together", "'l2'"}},
        {"missing external tileset",
         mapWith("", R"(width="2" height="2")", R"(<tileset firstgid="1" source="gone.tsx"/>)"),
         {"mem/test.tmx", "Error loading tileset 'gone.tsx' (mem/gone.tsx)", "not found"}},
        {"broken external tileset",
         mapWith("", R"(width="2" height="2")", R"(<tileset firstgid="1" source="sets/bad.tsx"/>)"),
         {"Error loading tileset 'sets/bad.tsx' (mem/sets/bad.tsx)", "XML error"},
         {{"mem/sets/bad.tsx", "<tileset name=\"x\" tilewidth=\"16\"><image"}}},
        {"external tileset of the wrong kind",
         mapWith("", R"(width="2" height="2")", R"(<tileset firstgid="1" source="a.tsx"/>)"),
         {"Error loading tileset 'a.tsx'", "no <tileset> element"},
         {{"mem/a.tsx", "<map/>"}}},
        {"external tileset with a bad tile size",
         mapWith("", R"(width="2" height="2")", R"(<tileset firstgid="1" source="a.tsx"/>)"),
         {"Error loading tileset 'a.tsx'", "Invalid tile size 0x16"},
         {{"mem/a.tsx", R"(<tileset name="z" tilewidth="0" tileheight="16"/>)"}}},
        {"tileset without firstgid",
         mapWith("", R"(width="2" height="2")",
                 R"(<tileset name="q" tilewidth="16" tileheight="16"/>)"),
         {"Invalid firstgid 0 of tileset 'q'"}},
        {"two tilesets at one firstgid",
         mapWith("", R"(width="2" height="2")", std::string(kTileset) + kTileset),
         {"Two tilesets with firstgid 1"}},
        {"missing template",
         mapWith(
             R"(<objectgroup name="coin"><object id="1" template="t/c.tx" x="0" y="0"/></objectgroup>)"),
         {"Error loading template 'mem/t/c.tx'"}},
        {"bad polygon",
         mapWith(
             R"(<objectgroup name="g"><object id="1" x="0" y="0"><polygon points="0,0 1,x"/></object></objectgroup>)"),
         {"Invalid point '1,x'", "object 1 of object group 'g'"}},
        {"infinite map chunks too far apart",
         mapWith(
             R"(<layer name="inf" width="1" height="1"><data encoding="csv"><chunk x="0" y="0" width="1" height="1">1</chunk><chunk x="16000000" y="16000000" width="1" height="1">1</chunk></data></layer>)",
             R"(width="1" height="1" infinite="1")"),
         {"Infinite map too large"}},
        {"chunk of nonsensical size",
         mapWith(
             R"(<layer name="inf" width="1" height="1"><data encoding="csv"><chunk x="0" y="0" width="0" height="1"></chunk></data></layer>)",
             R"(width="1" height="1" infinite="1")"),
         {"Invalid chunk", "'inf'"}},
        {"chunk data too short",
         mapWith(
             R"(<layer name="inf" width="1" height="1"><data encoding="csv"><chunk x="0" y="0" width="2" height="1">1</chunk></data></layer>)",
             R"(width="1" height="1" infinite="1")"),
         {"Corrupt layer data for layer 'inf'"}},
        {"groups nested too deeply",
         mapWith(std::string(200 * 7, ' ')
                     .replace(0, 0,
                              [] {
                                  // Opens 100 groups inside one another and then closes all of
                                  // them. The markup is well formed, so the refusal has to come
                                  // from the depth check and not from the XML reader. The spaces
                                  // around it are only text between elements.
                                  std::string s;
                                  for (int i = 0; i < 100; ++i)
                                      s += "<group>";
                                  for (int i = 0; i < 100; ++i)
                                      s += "</group>";
                                  return s;
                              }())),
         {"nested too deeply"}},
    };
}

} // namespace

// Runs each row through the parser with fresh output objects, so nothing left by one case can
// satisfy the checks of the next. The checks are all EXPECT, so one failing row does not hide the
// rows after it.
TEST(TMXErrors, BadInputIsRefusedWithAClearMessage) {
    for (const BadCase& c : badCases()) {
        // Adds the row's label to the failures reported in this pass of the loop, which otherwise
        // would all point at the same few lines.
        SCOPED_TRACE(c.label);
        TMXMapInfo info;
        std::string error;
        EXPECT_FALSE(tmxtest::parseText(c.xml, info, error, c.files)) << c.label;
        // rfind with position 0 can match only at the very start, so this is a "starts with" test.
        // Even an error found in an external tileset or template has to begin with the map's own
        // name.
        EXPECT_EQ(error.rfind("mem/test.tmx: ", 0), 0u) << error;
        // The parts may occur anywhere and in any order, so rewording the text between them does
        // not break the table.
        for (const std::string& part : c.expected)
            EXPECT_NE(error.find(part), std::string::npos) << error;
        // a failed parse leaves an empty map
        EXPECT_TRUE(info.layers.empty());
        EXPECT_TRUE(info.objectGroups.empty());
    }
}

TEST(TMXErrors, TheGoodVariantsOfTheTableLoad) {
    // the same skeletons with correct data: the table fails for the stated reason only
    const std::string ok4 = gidBytes({1, 2, 3, 4});
    // Also pins what the parser tolerates: a trailing comma in CSV, and a layer with an empty data
    // element or none at all. In the XML form two tile elements are enough for four cells, and a
    // tile without a gid is accepted. Being short is therefore an error for CSV and binary data
    // but not for tile elements.
    for (const std::string& data :
         {std::string(R"(<data encoding="csv">1,2,3,4</data>)"),
          std::string(R"(<data encoding="csv">1,2,3,4,</data>)"),
          R"(<data encoding="base64">)" + base64(ok4) + "</data>",
          R"(<data encoding="base64" compression="zlib">)" + base64(zlibCompress(ok4)) + "</data>",
          std::string(R"(<data><tile gid="1"/><tile/></data>)"), std::string("<data/>"),
          std::string("")}) {
        SCOPED_TRACE(data);
        TMXMapInfo info;
        std::string error;
        EXPECT_TRUE(tmxtest::parseText(mapWith(layer(data)), info, error)) << error;
    }
}

// The limits come from the options of each call, so a small document can reach them without huge
// input.
TEST(TMXErrors, LimitsCanBeTightened) {
    TMXParseOptions tight;
    // The 2x2 map has four cells, one above this limit. The message speaks of the map and not of
    // the layer, because the map's own size is held against the same limit.
    tight.maxLayerTiles = 3;
    TMXMapInfo info;
    std::string error;
    EXPECT_FALSE(tmxtest::parseText(mapWith(layer(R"(<data encoding="csv">1,2,3,4</data>)")), info,
                                    error, {}, tight));
    EXPECT_NE(error.find("Map too large"), std::string::npos) << error;
    TMXParseOptions fewObjects;
    // Two objects against a limit of one. The objects carry nothing but an id, so their number is
    // the only thing that can be refused.
    fewObjects.maxObjects = 1;
    EXPECT_FALSE(tmxtest::parseText(
        mapWith(R"(<objectgroup name="g"><object id="1"/><object id="2"/></objectgroup>)"), info,
        error, {}, fewObjects));
    EXPECT_NE(error.find("Too many objects"), std::string::npos) << error;
}

TEST(TMXErrors, MissingMapFileNamesTheFile) {
    TMXMapInfo info;
    std::string error;
    EXPECT_FALSE(parseTMXFile("res/maps/map999.tmx", info, error));
    // Compared in full and not by substring: the path comes first, exactly as the caller gave it,
    // followed by the reason.
    EXPECT_EQ(error, "res/maps/map999.tmx: file not found or unreadable");
}

// create and createWithXML have no error parameter, so the log is the only place where the reason
// can be seen. The sink collects the lines, while output to stderr is switched off to keep
// expected errors out of the test log.
TEST(TMXErrors, CreateReturnsNullAndLogsTheError) {
    std::vector<std::string> lines;
    setLogToStderr(false);
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(TMXTiledMap::create("res/maps/map999.tmx"), nullptr);
    // The second argument serves as the document's name: it is what the message starts with,
    // although the text comes from memory.
    EXPECT_EQ(TMXTiledMap::createWithXML(mapWith(layer(R"(<data encoding="csv">1,999,3,4</data>)")),
                                         "mem/bad.tmx"),
              nullptr);
    // The sink holds a reference to the local `lines`, so it must be gone before this function
    // returns. It is also removed ahead of the ASSERT below, which leaves the function at once on
    // failure and would skip any cleanup placed after it.
    setLogSink({});
    setLogToStderr(true);
    // Exactly one line for each failed call: a second report of the same error would fail here,
    // and so would a silent null. Checking the count first also keeps the two index accesses below
    // in range.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("map999.tmx: file not found"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("mem/bad.tmx: Invalid tile: 999"), std::string::npos) << lines[1];
}

TEST(TMXErrors, TemplateCopiesAreBounded) {
    // a template with a large property, instanced many times: the copies count
    std::string tx = R"(<template><object name="t"><properties><property name="big" value=")" +
                     std::string(10000, 'x') + R"("/></properties></object></template>)";
    std::string objects;
    // 200 instances of a 10,000 byte property come to 2,000,000 bytes of copies, though the
    // template is a single small file. That is above the first limit of 1,000,000 and below the
    // second of 10,000,000, so the same input is refused and then accepted.
    for (int i = 0; i < 200; ++i)
        objects += R"(<object id="1" template="t.tx"/>)";
    TMXParseOptions options;
    options.maxPayloadBytes = 1000000;
    TMXMapInfo info;
    std::string error;
    EXPECT_FALSE(
        tmxtest::parseText(mapWith("<objectgroup name=\"g\">" + objects + "</objectgroup>"), info,
                           error, {{"mem/t.tx", tx}}, options));
    EXPECT_NE(error.find("Too much property and object data"), std::string::npos) << error;
    options.maxPayloadBytes = 10000000;
    EXPECT_TRUE(tmxtest::parseText(mapWith("<objectgroup name=\"g\">" + objects + "</objectgroup>"),
                                   info, error, {{"mem/t.tx", tx}}, options))
        << error;
    // Looks at the last instance, to show that the accepted parse gave it the full property and
    // did not shorten it to fit.
    EXPECT_EQ(valueAt(info.objectGroups[0].objects[199], "big").asString().size(), 10000u);
}

// A 1 GB sparse map, tileset or template was read whole (2 GB and seconds) before it was
// refused; now its size is looked at first.
TEST(TMXErrors, AFileOverTheLimitIsRefusedWithoutBeingRead) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / "tmx_too_large";
    // Clears what an interrupted earlier run may have left, since the folder name is the same
    // every time.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The maps are opened below by bare name, which is looked up under this folder. The setting is
    // shared by the whole process, so it is put back to empty at the end of the test.
    FileUtils::instance().setSearchRoots({dir.string()});
    const unsigned long long gigabyte = 1ull << 30;
    // Each of the three kinds of file gets its own huge specimen, because a map, a tileset and a
    // template could each be read by a different route. The map is opened directly; the other two
    // are reached through the small maps written next.
    makeSparseFile(dir / "huge.tmx", gigabyte, "<map");
    makeSparseFile(dir / "huge.tsx", gigabyte, "<tileset");
    makeSparseFile(dir / "huge.tx", gigabyte, "<template");
    // The stream is a temporary, destroyed at the end of the statement. That flushes and closes
    // the file before the parser opens it.
    std::ofstream(dir / "tileset.tmx") << mapWith(R"(<tileset firstgid="1" source="huge.tsx"/>)");
    std::ofstream(dir / "template.tmx")
        << mapWith(R"(<objectgroup name="g"><object id="1" template="huge.tx"/></objectgroup>)");
    const struct {
        const char* map;
        const char* error;
    } cases[] = {
        {"huge.tmx", "huge.tmx: file too large"},
        {"tileset.tmx", "file too large"},
        {"template.tmx", "file too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        TMXMapInfo info;
        std::string error;
        // The counter only makes sense as a difference, so its value is taken right before the
        // call. The allowance of 1 MiB leaves room for reading the small outer maps, yet is a
        // thousandth of the gigabyte that a full read would cost.
        unsigned long long before = bytesReadSoFar();
        EXPECT_FALSE(parseTMXFile(c.map, info, error));
        EXPECT_LT(bytesReadSoFar() - before, 1ull << 20);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    FileUtils::instance().setSearchRoots({});
    fs::remove_all(dir);
}
