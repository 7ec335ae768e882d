// The shipped assets against the names that the game's scenes, its code and
// the level maps use: every sprite frame exists in one of the four sheets,
// every asset path exists, the sheets and bitmap fonts are well formed, the
// sounds exist and the pictures fit the scenes' layout numbers.
//
// The assets are made by tools/art/generate (see tools/art/README.md).

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The build supplies this macro; the paths below are joined to it, so the checks do not look in
// the working directory.
const fs::path kRoot = NIMBOLARK_SOURCE_DIR;

// A sheet listed here that cannot be read is missing from Assets::sheets, which the count check of
// the sheet test then notices.
const std::vector<std::string> kSheets = {"res/texture/loading.plist", "res/texture/texture.plist",
                                          "res/texture/objects.plist", "res/texture/effects.plist"};

// The named animations (frame prefix, frame count) and the loading animation.
struct Anim {
    // The name only labels failure messages; the frame names are built from the prefix.
    std::string name, prefix;
    int frames;
};
// Repeats the table of game/SplashScreen.cpp without its delays. Nothing compares the two, so they
// have to be kept in step by hand.
const std::vector<Anim> kAnimations = {
    {"anim_coin", "coin", 5},          {"anim_twinkle", "twinkle", 20}, {"anim_explosion", "ex", 5},
    {"bat", "bat", 2},                 {"snail", "snail", 2},           {"flyFly", "flyFly", 2},
    {"bee", "bee", 2},                 {"barnacle", "barnacle", 2},     {"slime", "slime", 2},
    {"poker", "poker", 2},             {"anim_smoke", "s", 10},         {"anim_ex_ghost", "exghost", 14},
    {"anim_smoke_land", "exland", 21}, {"anim_fire_shoot", "fire", 3},  {"anim_ghost", "ghost", 2},
};
// Kept apart because its frames must also come from one particular sheet, loading.plist.
const Anim kLoading = {"loading", "loading", 8};

// Monster names a map may use: the monster animations.
const std::vector<std::string> kMonsters = {"bat", "snail", "flyFly", "bee", "barnacle", "slime", "poker"};

// Every frame the game's scenes name by its full name.
const std::vector<std::string> kNamedFrames = {
    // main menu
    "outghost.png", "title.png", "frameLevel.png", "btnHome1.png", "btnHome2.png", "btnMore1.png",
    "btnMore2.png", "btnRate1.png", "btnRate2.png", "right1.png", "right2.png", "sliceOn.png", "sliceOff.png",
    "btnSoundOn1.png", "btnSoundOn2.png", "btnSoundOff1.png", "btnSoundOff2.png", "btnFb1.png", "btnFb2.png",
    "btnTw1.png", "btnTw2.png", "btnLock.png", "btnLevel1.png", "btnLevelOff.png", "star1.png", "star2.png",
    // play scene
    "frameLife.png", "frameGold.png", "frameKey.png", "btnUp.png", "btnPause.png",
    // items, contacts, ghost, bricks, monsters, gifts, guns
    "springUp.png", "springDown.png", "checkGold.png", "chestLock.png", "key.png", "ghost1.png", "rock.png",
    "skillMagnet.png", "skillFast.png", "skillNonstop.png", "snailShell.png", "fire1.png",
    // completed dialog
    "frameCompleted.png", "icstar1.png", "icstar2.png", "btnIcResume.png", "btnIcResume2.png", "btnNext1.png",
    "btnNext2.png",
    // pause dialog
    "framePause.png", "btnRestart1.png", "btnRestart2.png", "btnResume1.png", "btnResume2.png", "btnMain1.png",
    "btnMain2.png", "btnExit1.png", "btnExit2.png",
};

// The ending decides the check: .wav files must be RIFF/WAVE, the others must look like MP3 data.
const std::vector<std::string> kSounds = {
    "res/sound/click.mp3", "res/sound/death.mp3", "res/sound/finish.mp3",
    "res/sound/coin.mp3",  "res/sound/up.mp3",    "res/sound/fire.mp3",
    "res/sound/checkpoint.mp3", "res/sound/killMonster.wav", "res/sound/getSkill.wav",
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};
struct Frame {
    std::string sheet;
    Rect rect;            // in the texture (rotated frames: the unrotated size, as texture packers write)
    bool rotated = false;
    // The picture's size before its empty border was trimmed, so at least as large as rect. The
    // layout tests measure with this size.
    int srcW = 0, srcH = 0;
};
struct Sheet {
    std::string plist, texture;
    int w = 0, h = 0;     // metadata size
};

// A file that cannot be opened gives an empty string and no error, so callers test the length or
// the content. Binary mode keeps byte offsets true.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Width and height from a PNG's IHDR; false when the file is not a PNG.
bool pngSize(const fs::path& p, int& w, int& h) {
    // A PNG starts with an 8-byte signature, then the IHDR chunk: its length at byte 8, its type
    // at 12, the width at 16 and the height at 20. That makes 24 bytes the least that can be read.
    // On failure w and h keep their old values.
    std::string d = readFile(p);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (d.size() < 24 || d.compare(0, 8, std::string(reinterpret_cast<const char*>(sig), 8)) != 0 ||
        d.compare(12, 4, "IHDR") != 0)
        return false;
    // PNG stores numbers with the highest byte first: 00 00 08 00 is 2048. The cast to uint8_t
    // comes first because a plain char above 0x7f may be negative and would spill into the upper
    // bits.
    auto be = [&](size_t o) {
        return (uint32_t(uint8_t(d[o])) << 24) | (uint32_t(uint8_t(d[o + 1])) << 16) |
               (uint32_t(uint8_t(d[o + 2])) << 8) | uint32_t(uint8_t(d[o + 3]));
    };
    w = int(be(16));
    h = int(be(20));
    return true;
}

// Integers out of a texture packer string such as "{{1,2},{3,4}}".
std::vector<int> numbers(const std::string& s) {
    // Gathers digits, signs and points until another character ends the number. The comma added to
    // the input ends a number that stands last, so "{63,72}" and "63,72" both give 63 and 72.
    std::vector<int> out;
    std::string cur;
    for (char c : s + ",") {
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            cur += c;
        } else if (!cur.empty()) {
            // Fractions are cut off, not rounded: "12.7" becomes 12.
            out.push_back(int(std::stod(cur)));
            cur.clear();
        }
    }
    return out;
}

// The value that follows <key>name</key> in a plist dict.
pugi::xml_node dictValue(pugi::xml_node dict, const std::string& key) {
    // In a plist dict the keys and values are siblings in turn, so the value is the element right
    // after its key. A missing key gives an empty node, on which pugixml calls return empty
    // results; callers can therefore chain lookups and check only the final text.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (k.text().as_string() == key) return k.next_sibling();
    return {};
}

// Parses the sheets into one table of frames. Faults are collected as text instead of asserted,
// because the constructor runs inside whichever test asks for the assets first, and the sheet test
// is the one that reports them.
struct Assets {
    // One table for all sheets, so a frame name has to be unique across them.
    std::map<std::string, Frame> frames;
    std::vector<Sheet> sheets;
    std::vector<std::string> problems;   // parse problems, reported by the sheet test

    Assets() {
        for (const std::string& rel : kSheets) {
            fs::path path = kRoot / rel;
            pugi::xml_document doc;
            if (!doc.load_file(path.c_str())) {
                problems.push_back(rel + ": cannot be read as XML");
                // No Sheet is stored for an unreadable plist, so the sheet count falls short as
                // well.
                continue;
            }
            pugi::xml_node root = doc.child("plist").child("dict");
            pugi::xml_node meta = dictValue(root, "metadata");
            Sheet sh;
            sh.plist = rel;
            sh.texture = dictValue(meta, "textureFileName").text().as_string();
            std::vector<int> size = numbers(dictValue(meta, "size").text().as_string());
            // The keys read below (frame, rotated, sourceSize) belong to this plist format. A
            // missing format reads as 0 and is reported too.
            if (dictValue(meta, "format").text().as_int() != 2) problems.push_back(rel + ": format is not 2");
            if (size.size() == 2) {
                sh.w = size[0];
                sh.h = size[1];
            } else {
                // The size stays 0 by 0, so the comparison with the texture fails for this sheet
                // too.
                problems.push_back(rel + ": metadata has no size");
            }
            // Stored even when its metadata is faulty, so that its texture and frames are still
            // checked.
            sheets.push_back(sh);
            pugi::xml_node fr = dictValue(root, "frames");
            for (pugi::xml_node k = fr.child("key"); k; k = k.next_sibling("key")) {
                std::string name = k.text().as_string();
                pugi::xml_node d = k.next_sibling("dict");
                Frame f;
                f.sheet = rel;
                std::vector<int> r = numbers(dictValue(d, "frame").text().as_string());
                std::vector<int> src = numbers(dictValue(d, "sourceSize").text().as_string());
                if (r.size() != 4 || src.size() != 2) {
                    problems.push_back(rel + ": frame " + name + " has no frame or sourceSize");
                    // An incomplete frame is left out of the table, so later lookups treat it as
                    // missing.
                    continue;
                }
                f.rect = {r[0], r[1], r[2], r[3]};
                // A plist boolean is an element, <true/> or <false/>, so the value is the node's
                // name and not its text. Without the key the name is empty and the frame counts as
                // unrotated.
                f.rotated = std::string(dictValue(d, "rotated").name()) == "true";
                f.srcW = src[0];
                f.srcH = src[1];
                // A name found twice is reported, and the later sheet's frame then replaces the
                // earlier one, so it counts only towards the later sheet.
                if (frames.count(name)) problems.push_back(name + " is in " + frames[name].sheet + " and in " + rel);
                frames[name] = f;
            }
        }
    }
    bool has(const std::string& frame) const { return frames.count(frame) > 0; }
    // Null for an unknown name. The pointer leads into the map, which does not change after
    // construction, so it stays valid for the rest of the run.
    const Frame* get(const std::string& frame) const {
        auto it = frames.find(frame);
        return it == frames.end() ? nullptr : &it->second;
    }
};

const Assets& assets() {
    // Built at the first call and then shared, so the sheets are parsed once however many tests
    // run.
    static Assets a;
    return a;
}

// Numbers are not padded, which matches the "%s%d.png" that the game formats: "coin" and 3 give
// coin3.png.
std::string animFrame(const std::string& prefix, int i) { return prefix + std::to_string(i) + ".png"; }

// ---------------------------------------------------------------- game code
// String literals of a C++ source, comments and character literals skipped.
std::vector<std::string> stringLiterals(const std::string& src) {
    // A single pass in which each branch moves i past what it has consumed. A string is consumed
    // whole, so "//" inside it starts no comment, and a comment is consumed whole, so quotes
    // inside it start no string. Neighbouring literals that the compiler would join come out as
    // separate entries.
    std::vector<std::string> out;
    size_t i = 0, n = src.size();
    while (i < n) {
        char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            // A block comment that is never closed runs to the end of the text.
            size_t e = src.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
        } else if (c == 'R' && i + 1 < n && src[i + 1] == '"') {   // raw string R"delim( ... )delim"
            // The delimiter stands between the quote and the bracket. For R"x(abc)x" the closing
            // mark becomes )x" and the text abc, in which quotes and backslashes have no special
            // meaning.
            size_t open = src.find('(', i + 2);
            // A raw string without its bracket or its end stops the scan; the literals found so
            // far are returned.
            if (open == std::string::npos) break;
            std::string delim = ")" + src.substr(i + 2, open - i - 2) + "\"";
            size_t e = src.find(delim, open + 1);
            if (e == std::string::npos) break;
            out.push_back(src.substr(open + 1, e - open - 1));
            i = e + delim.size();
        } else if (c == '\'') {
            // Character literals are stepped over because '"' would otherwise open a string. A
            // backslash skips two characters, so '\'' does not end at its middle quote.
            ++i;
            while (i < n && src[i] != '\'') i += (src[i] == '\\') ? 2 : 1;
            ++i;
        } else if (c == '"') {
            std::string s;
            ++i;
            while (i < n && src[i] != '"') {
                // Of an escape only the character after the backslash is kept, so \" gives a quote
                // that does not end the literal, and \n gives the letter n.
                if (src[i] == '\\' && i + 1 < n) {
                    s += src[i + 1];
                    i += 2;
                } else {
                    s += src[i++];
                }
            }
            ++i;
            out.push_back(s);
        } else {
            ++i;
        }
    }
    return out;
}

// Reads the sources again at each call. The result also holds include paths and message texts, so
// callers pick what they want by prefix or ending.
std::vector<std::string> gameLiterals() {
    std::vector<std::string> out;
    fs::path dir = kRoot / "game";
    if (!fs::exists(dir)) return out;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc")) files.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting makes failures appear in the same order on
    // each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files)
        for (std::string& s : stringLiterals(readFile(f))) out.push_back(std::move(s));
    return out;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    // The length is compared first because the unsigned subtraction would wrap for a string
    // shorter than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// Searching backwards from position 0 can only match at the very start, so the rest of the string
// is not scanned.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// ---------------------------------------------------------------- maps
struct MapUse {
    // One frame that a map asks for, with the map and the object group that want it. They are
    // gathered from all maps first and checked together at the end.
    std::string map;
    std::string what;   // e.g. "bricks img"
    std::string frame;
};

std::vector<fs::path> mapFiles() {
    std::vector<fs::path> out;
    fs::path dir = kRoot / "res/maps";
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".tmx") out.push_back(e.path());
    // The order is by text, so map10.tmx comes before map2.tmx.
    std::sort(out.begin(), out.end());
    return out;
}

// An object's key: an attribute ("name", "type"/"class") or a custom property.
std::string objectKey(pugi::xml_node obj, const std::string& key) {
    // Custom properties are searched first, so a property wins over an attribute of the same name.
    // It works on object groups as well as on objects.
    for (pugi::xml_node p : obj.child("properties").children("property"))
        if (key == p.attribute("name").as_string()) {
            // A property carries its value in an attribute or, as Tiled does for text of several
            // lines, as the element's content.
            if (p.attribute("value")) return p.attribute("value").as_string();
            return p.text().as_string();
        }
    if (obj.attribute(key.c_str())) return obj.attribute(key.c_str()).as_string();
    // Tiled maps may write an object's type as "class", so that spelling is the fallback.
    if (key == "type" && obj.attribute("class")) return obj.attribute("class").as_string();
    return "";
}

// Reads through a double, so "4.0" is 4 and "12.7" is 12. Empty or non-numeric text gives 0, which
// is also what an absent map key or font field turns into.
int toInt(const std::string& s) {
    try {
        return int(std::stod(s));
    } catch (...) {
        return 0;
    }
}

// A field of a line of an AngelCode font in text form ("" when the line has none).
std::string fntField(const std::string& ln, const std::string& key) {
    // The space before the key and the equals sign after it make it match as a whole word: "x"
    // finds " x=10" but neither " xoffset=3" nor "max=3".
    size_t p = ln.find(" " + key + "=");
    if (p == std::string::npos) return "";
    // Steps over the space, the key and the equals sign, to the first character of the value.
    p += key.size() + 2;
    // A quoted value may contain spaces, so it runs to the closing quote and comes back without
    // its quotes.
    if (ln[p] == '"') return ln.substr(p + 1, ln.find('"', p + 1) - p - 1);
    size_t e = ln.find(' ', p);
    // The last field of a line has no space after it and runs to the end.
    return ln.substr(p, e == std::string::npos ? std::string::npos : e - p);
}

}  // namespace

// ================================================================= sheets
TEST(Sheets, ParseAndTexturesHoldEveryFrame) {
    const Assets& a = assets();
    // These failures do not stop the test, so all problems are listed before the count check can
    // end it.
    for (const std::string& p : a.problems) ADD_FAILURE() << p;
    ASSERT_EQ(a.sheets.size(), kSheets.size());
    for (const Sheet& sh : a.sheets) {
        SCOPED_TRACE(sh.plist);
        ASSERT_FALSE(sh.texture.empty());
        // The texture name in the metadata is relative to the plist's own folder.
        fs::path tex = (kRoot / sh.plist).parent_path() / sh.texture;
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(tex, w, h)) << tex << " is missing or not a PNG";
        EXPECT_EQ(w, sh.w) << "metadata size differs from the texture";
        EXPECT_EQ(h, sh.h) << "metadata size differs from the texture";
        EXPECT_LE(w, 2048);
        EXPECT_LE(h, 2048);
        int count = 0;
        for (const auto& [name, f] : a.frames) {
            // The table mixes the frames of all sheets, so those of other sheets are passed over.
            if (f.sheet != sh.plist) continue;
            ++count;
            // A rotated frame lies on its side in the texture but is stored with its upright size.
            // One of 30 by 50 takes up 50 across and 30 down, so the sides are swapped before the
            // bounds are checked.
            int rw = f.rotated ? f.rect.h : f.rect.w, rh = f.rotated ? f.rect.w : f.rect.h;
            EXPECT_GT(rw, 0) << name;
            EXPECT_GT(rh, 0) << name;
            // A frame may touch the texture's edge but not cross it.
            EXPECT_TRUE(f.rect.x >= 0 && f.rect.y >= 0 && f.rect.x + rw <= w && f.rect.y + rh <= h)
                << name << " lies outside " << sh.texture;
            // Trimming can only take away, so the trimmed rectangle never exceeds the source size.
            EXPECT_GE(f.srcW, f.rect.w) << name;
            EXPECT_GE(f.srcH, f.rect.h) << name;
        }
        EXPECT_GT(count, 0) << "no frames";
    }
}

TEST(Sheets, EveryAnimationHasAllItsFramesAndLoadingHasItsOwnSheet) {
    const Assets& a = assets();
    // A copy, so that the loading animation can join the check of all frames.
    std::vector<Anim> all = kAnimations;
    all.push_back(kLoading);
    for (const Anim& an : all)
        for (int i = 1; i <= an.frames; ++i)
            EXPECT_TRUE(a.has(animFrame(an.prefix, i))) << an.name << ": " << animFrame(an.prefix, i);
    // The splash screen starts this animation before it adds the other sheets, so its frames must
    // be in the loading sheet. A missing frame compares as an empty sheet name and fails without a
    // null pointer being followed.
    for (int i = 1; i <= kLoading.frames; ++i)
        EXPECT_EQ(a.get(animFrame("loading", i)) ? a.get(animFrame("loading", i))->sheet : "",
                  "res/texture/loading.plist");
}

TEST(Sheets, MonsterPicturesExist) {
    const Assets& a = assets();
    for (const std::string& m : kMonsters) {
        EXPECT_TRUE(a.has(m + "1.png")) << m;
        EXPECT_TRUE(a.has(m + "2.png")) << m;
        // The death pictures are in no animation, so the frame check of the animations does not
        // cover them.
        EXPECT_TRUE(a.has(m + "Death.png")) << m;
    }
    EXPECT_TRUE(a.has("snailShell.png"));
}

TEST(Sheets, EveryFrameTheGameNamesExists) {
    const Assets& a = assets();
    for (const std::string& f : kNamedFrames) EXPECT_TRUE(a.has(f)) << f;
}

// ================================================================= sizes against the layout numbers
TEST(Layout, GhostMatchesItsBody) {
    const Assets& a = assets();
    // Both walking pictures must share one size. Half the height, 35, is the number
    // BricksCanBeStruckFromBelow reckons with, so a taller or shorter ghost changes the limits
    // there.
    for (const char* g : {"ghost1.png", "ghost2.png"}) {
        const Frame* f = a.get(g);
        ASSERT_NE(f, nullptr) << g;
        EXPECT_EQ(f->srcW, 50) << g;
        EXPECT_EQ(f->srcH, 70) << g;
    }
}

TEST(Layout, PanelsHoldTheirButtons) {
    const Assets& a = assets();
    // Returns the size through references because ASSERT_NE can only be used in a function that
    // returns void.
    auto size = [&](const std::string& n, int& w, int& h) {
        const Frame* f = a.get(n);
        ASSERT_NE(f, nullptr) << n;
        w = f->srcW;
        h = f->srcH;
    };
    int fw, fh, bw, bh;
    // Pause dialog: four buttons at fh-100, 80 apart, all inside the pause panel and not overlapping.
    size("framePause.png", fw, fh);
    for (const char* b : {"btnRestart1.png", "btnResume1.png", "btnMain1.png", "btnExit1.png"}) {
        size(b, bw, bh);
        EXPECT_LE(bh, 80) << b << " taller than the 80-unit spacing";
        EXPECT_LE(bw, fw) << b;
        // Four buttons have three gaps of 80, hence 240. The lowest centre is at fh - 340, and
        // half a button below it must still be at 0 or above.
        EXPECT_GE(fh - 100 - 240 - bh / 2, 0) << "the last button leaves the pause panel";
        // The same for the top button: its centre is 100 below the upper edge, so half its height
        // may be at most 100.
        EXPECT_LE(fh - 100 + bh / 2, fh) << b;
    }
    // Completed dialog: three buttons 70 apart at y 70, stars and texts inside the completed panel.
    size("frameCompleted.png", fw, fh);
    for (const char* b : {"btnHome1.png", "btnIcResume2.png", "btnNext1.png"}) {
        size(b, bw, bh);
        // Neighbouring centres are 70 apart, so a width of exactly 70 lets the buttons touch
        // without overlapping.
        EXPECT_LE(bw, 70) << b;
        EXPECT_GE(70 - bh / 2, 0) << b;
        // Only the left button's outer edge is measured; the row is centred on the panel, so the
        // right side has the same room.
        EXPECT_GE(fw / 2 - 70 - bw / 2, 0) << b;
    }
    int sw, sh;
    size("icstar1.png", sw, sh);
    // The centre star sits 110 below the upper edge, so its upper half may take up at most those
    // 110 units.
    EXPECT_LE(fh - 110 + sh / 2, fh) << "centre star leaves the panel";
    // The side stars are drawn at 0.8 of their size around a centre 130 below the upper edge.
    // Their lower edge must stay more than 20 above y 227.
    EXPECT_GT(fh - 130 - sh * 0.8 / 2, 227 + 20) << "stars run into the time text";
    EXPECT_GE(fw / 2 + 80 + sw * 0.8 / 2, 229) << "side stars";
    EXPECT_LE(fw / 2 + 80 + sw * 0.8 / 2, fw) << "right star leaves the panel";
    EXPECT_LT(229, fw);
    EXPECT_LT(227, fh);
    // Main menu: the level panel holds its rows, arrows, dots and buttons.
    size("frameLevel.png", fw, fh);
    size("btnLevel1.png", bw, bh);
    // A picture 63 wide has its middle at 31.5; one unit of difference is allowed.
    EXPECT_NEAR(bw / 2.0, 31.5, 1.0) << "the level number is written at x 31.5: the button's middle";
    EXPECT_LT(50, bh) << "the level number (y 50) lies on the button";
    // Buttons are placed by their centres: the outermost columns are at x 80.5 and 384.5 and the
    // upper row at y 302, so half a button is added towards the panel's edge.
    EXPECT_LE(384.5 + bw / 2.0, fw);
    EXPECT_GE(80.5 - bw / 2.0, 0);
    EXPECT_LE(302 + bh / 2.0, fh);
    size("star1.png", sw, sh);
    // the stars of the second row stay above the page dots (y 120) and below the first row
    EXPECT_GT(195 - bh / 2.0 - 14 - sh / 2.0, 120 + 8);
    // Stars hang 14 below a button's lower edge. With a button 72 high, the centre of a first-row
    // star is at 302 - 36 - 14 = 252 and the second row reaches up to 195 + 36 = 231. The star may
    // overlap that edge by less than one unit.
    EXPECT_GT(302 - bh / 2.0 - 14 - sh / 2.0, 195 + bh / 2.0 - 1) << "first-row stars overlap the second row";
    size("sliceOn.png", sw, sh);
    EXPECT_LT(sw, 20) << "page dots are 20 units apart";
    size("right1.png", sw, sh);
    // The page arrows stand at x 451 and x 20, and this one picture is measured for both ends.
    EXPECT_LE(451 + sw / 2.0, fw);
    EXPECT_GE(20 - sw / 2.0, 0);
    size("btnHome1.png", bw, bh);
    EXPECT_LE(bw, 100) << "home, more and rate are 100 units apart";
    EXPECT_LE(60 + bh / 2.0, 120 - 8) << "they stay below the page dots";
    // sound and social buttons 60 units apart
    size("btnSoundOn1.png", bw, bh);
    EXPECT_LE(bw, 60);
}

// The game picks a focused button's glow by the size of its picture (game/Widgets.cpp): a glow
// is the picture it fits with 12 spare on every side, and round glows fit any square button.
TEST(Layout, EveryFocusableButtonHasAGlowOfItsSize) {
    const Assets& a = assets();
    // A glow and the buttons that must fit it. Buttons sharing one glow must also share one size,
    // since each is compared with the same picture.
    struct Fit {
        const char* glow;
        std::vector<const char*> buttons;
    };
    const Fit fits[] = {
        {"focusLevel.png", {"btnLevel1.png", "btnLock.png"}},
        {"focusWide.png", {"btnRestart1.png", "btnResume1.png", "btnMain1.png", "btnExit1.png"}},
        {"focusArrow.png", {"right1.png"}},
        {"focusRound.png", {"btnHome1.png", "btnMore1.png", "btnRate1.png", "btnIcResume2.png",
                            "btnNext1.png", "btnContinue1.png"}},
    };
    for (const Fit& fit : fits) {
        const Frame* glow = a.get(fit.glow);
        ASSERT_NE(glow, nullptr) << fit.glow;
        for (const char* name : fit.buttons) {
            const Frame* button = a.get(name);
            ASSERT_NE(button, nullptr) << name;
            // Twice 12 spare makes 24: a level button of 63 by 72 needs a glow of 87 by 96. The
            // sizes in the game's own table are those of the buttons, not of the glows.
            EXPECT_EQ(glow->srcW, button->srcW + 24) << fit.glow << " round " << name;
            EXPECT_EQ(glow->srcH, button->srcH + 24) << fit.glow << " round " << name;
        }
    }
    // These need only be square, because the game scales the round glow to them: a 48-unit button
    // would get 48 / 64 = 0.75.
    for (const char* name : {"btnSoundOn1.png", "btnSoundOff1.png", "btnFb1.png", "btnTw1.png"}) {
        const Frame* button = a.get(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->srcW, button->srcH) << name << " is round, so its picture is square";
    }
}

namespace {
// The level button's face (the lit top, without the lip under it) and how low the panel's
// "SELECT LEVEL" banner reaches, as drawn by tools/art/artlib/ui.py.
struct Box {
    double left, bottom, right, top;
    // The margin is taken off all four sides, and touching it still counts as inside. With a
    // margin of 4 the level face leaves x 6 to 57 and y 16 to 66.
    bool holds(const Box& b, double margin) const {
        return b.left >= left + margin && b.right <= right - margin && b.bottom >= bottom + margin &&
               b.top <= top - margin;
    }
};
constexpr Box kLevelFace = {2, 12, 61, 70};  // in button units, y up
constexpr double kLevelBannerBottom = 54;    // below the top of frameLevel.png

// The glyph boxes of one line of text laid out as the game's labels do, centred on (cx, cy).
Box textBox(const std::string& fnt, const std::string& text, double cx, double cy) {
    // Walks a pen along the line with y running up from 0 at the line's top, collects the outer
    // edges of the glyphs, and at the end moves the box so that the line is centred on the given
    // point.
    std::ifstream in(kRoot / fnt);
    std::string line;
    double lineHeight = 0;
    std::map<int, std::string> chars;
    while (std::getline(in, line)) {
        if (startsWith(line, "common ")) lineHeight = toInt(fntField(line, "lineHeight"));
        // The space after "char" keeps the "chars count=" line out of the table.
        if (startsWith(line, "char ")) chars[toInt(fntField(line, "id"))] = line;
    }
    // The edges start far outside any glyph, so the first character sets all four.
    double pen = 0, left = 1e9, right = -1e9, top = -1e9, bottom = 1e9;
    for (char c : text) {
        // A character that the font lacks gets an empty line here; its fields read as 0, so it has
        // no size and does not move the pen.
        const std::string& g = chars[int(c)];
        // The font measures yoffset downwards from the top of the line, so it is negated for the
        // y-up box.
        double x = pen + toInt(fntField(g, "xoffset")), y = -toInt(fntField(g, "yoffset"));
        left = std::min(left, x);
        right = std::max(right, x + toInt(fntField(g, "width")));
        top = std::max(top, y);
        bottom = std::min(bottom, y - toInt(fntField(g, "height")));
        pen += toInt(fntField(g, "xadvance"));
    }
    // Centring uses the advance of the whole text, not the visible ink. With an advance of 40
    // around x 31.5 the line starts at 11.5; with a line height of 40 around y 50 its top is at
    // 70.
    double x0 = cx - pen / 2, lineTop = cy + lineHeight / 2;
    return {x0 + left, lineTop + bottom, x0 + right, lineTop + top};
}
}  // namespace

TEST(Layout, LevelButtonsReadCleanly) {
    const Assets& a = assets();
    const Frame* button = a.get("btnLevel1.png");
    const Frame* panel = a.get("frameLevel.png");
    const Frame* star = a.get("star1.png");
    // The pointers are followed below, so a missing picture has to end the test here.
    ASSERT_TRUE(button && panel && star);
    // The face is given in units of the button's picture, so the picture must reach beyond it.
    ASSERT_TRUE(button->srcW > kLevelFace.right && button->srcH > kLevelFace.top);
    // every level number, written at (31.5, 50), keeps clear of the face's border
    for (int level = 1; level <= 30; ++level) {
        Box number = textBox("res/fonts/fontText.fnt", std::to_string(level), 31.5, 50);
        EXPECT_TRUE(kLevelFace.holds(number, 4))
            << "level " << level << " spans x " << number.left << ".." << number.right << ", y "
            << number.bottom << ".." << number.top;
    }
    // stars at (12.5, -12), (31.5, -14), (50.5, -12), each drawn inside its picture's inscribed
    // circle, so they stay apart whatever their rotation
    double spacing = std::hypot(31.5 - 12.5, -14 - -12.0);
    // Neighbouring stars are 19 across and 2 up or down apart, which puts their centres sqrt(361 +
    // 4), about 19.1, from each other. Circles narrower than that cannot meet, so a whole-numbered
    // picture size may be at most 19.
    EXPECT_LT(star->srcW, spacing);
    EXPECT_LT(star->srcH, spacing);
    // the first row (y 302) stays below the banner
    EXPECT_LE(302 + button->srcH / 2.0, panel->srcH - kLevelBannerBottom - 4);
}

TEST(Layout, BricksCanBeStruckFromBelow) {
    // Contacts: a strike counts when ghost.y - 20 < brick.y; a ghost touching a brick's
    // bottom from below stands at brick.y + h - 35, so bricks must be less than 55 high.
    const Assets& a = assets();
    for (const char* b : {"rock.png", "brick.png", "boxCoin.png", "boxItem.png", "crate.png"}) {
        const Frame* f = a.get(b);
        ASSERT_NE(f, nullptr) << b;
        // With both rules put together, h - 35 - 20 must be below 0. A brick 50 high gives -5 and
        // can be struck; one 55 high gives exactly 0 and cannot.
        EXPECT_LT(f->srcH, 55) << b;
    }
    // Contacts: a spring fires when the ghost is more than 100 above its position; a
    // ghost standing on it is at 2h + 35.
    const Frame* s = a.get("springUp.png");
    ASSERT_NE(s, nullptr);
    // The smallest spring that passes is 33 high: 2 * 33 + 35 = 101, while 32 gives 99.
    EXPECT_GT(2 * s->srcH + 35, 100);
}

// ================================================================= game code
TEST(GameCode, FrameNamesExist) {
    const Assets& a = assets();
    // How formats of frame names are expanded (mirrors the animation table and the monster frames).
    std::map<std::string, std::vector<std::string>> formats;
    // The format text alone does not tell which prefix goes in, so "%s%d.png" stands for the
    // frames of all the animations at once.
    for (const Anim& an : kAnimations)
        for (int i = 1; i <= an.frames; ++i) formats["%s%d.png"].push_back(animFrame(an.prefix, i));
    for (int i = 1; i <= kLoading.frames; ++i) {
        formats["%s%d.png"].push_back(animFrame("loading", i));
        formats["loading%d.png"].push_back(animFrame("loading", i));
    }
    for (const std::string& m : kMonsters) {
        formats["%s1.png"].push_back(m + "1.png");
        formats["%s2.png"].push_back(m + "2.png");
        formats["%sDeath.png"].push_back(m + "Death.png");
    }
    formats["%sShell.png"].push_back("snailShell.png");
    for (const Anim& an : kAnimations)
        for (int i = 1; i <= an.frames; ++i) formats[an.prefix + "%d.png"].push_back(animFrame(an.prefix, i));

    int checked = 0;
    for (const std::string& lit : gameLiterals()) {
        // Literals with a slash are paths and belong to AssetPathsExist; this test takes bare
        // picture names.
        if (!endsWith(lit, ".png") || lit.find('/') != std::string::npos) continue;
        ++checked;
        if (lit.find('%') != std::string::npos) {
            auto it = formats.find(lit);
            if (it == formats.end()) {
                // An unknown format fails instead of being skipped, since its frames would
                // otherwise go unchecked.
                ADD_FAILURE() << "the game formats frame names with \"" << lit
                              << "\": add its expansion to the format table of tests/assets/test_assets.cpp";
                continue;
            }
            for (const std::string& f : it->second) EXPECT_TRUE(a.has(f)) << f << " (from \"" << lit << "\")";
        } else {
            // a plain image loaded by file name ("logo.png") lives under res/
            EXPECT_TRUE(a.has(lit) || fs::exists(kRoot / "res" / lit)) << "frame or image \"" << lit << "\"";
        }
    }
    // Only written to the test report; no limit is set on the number.
    RecordProperty("frame_names_checked", checked);
}

TEST(GameCode, AssetPathsExist) {
    // Backgrounds named by the maps, collected first because they are what "res/bg/%s" expands to
    // further down.
    std::set<std::string> bgs;
    for (const fs::path& m : mapFiles()) {
        pugi::xml_document doc;
        // Passed over here because NamesUsedByTheMapsExist fails on a map that cannot be read.
        if (!doc.load_file(m.c_str())) continue;
        for (pugi::xml_node g : doc.child("map").children("objectgroup"))
            if (std::string(g.attribute("name").as_string()) == "drash") {
                std::string bg = objectKey(g, "bg");
                if (!bg.empty()) bgs.insert(bg);
            }
    }
    const bool haveMaps = !mapFiles().empty();
    for (const std::string& lit : gameLiterals()) {
        if (!startsWith(lit, "res/")) continue;
        if (lit.find('%') == std::string::npos) {
            EXPECT_TRUE(fs::exists(kRoot / lit)) << lit;
        } else if (lit == "res/maps/map%d.tmx") {
            if (!haveMaps) continue;   // the maps are made separately; once any exists, all 30 must
            for (int i = 1; i <= 30; ++i) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "res/maps/map%d.tmx", i);
                EXPECT_TRUE(fs::exists(kRoot / buf)) << buf;
            }
        } else if (lit == "res/bg/%s") {
            for (const std::string& bg : bgs) EXPECT_TRUE(fs::exists(kRoot / "res/bg" / bg)) << "res/bg/" << bg;
        } else {
            // As with frame names, a path format without a known expansion is a failure, so a new
            // one has to be given its expansion here.
            ADD_FAILURE() << "the game formats the path \"" << lit
                          << "\": add its expansion to tests/assets/test_assets.cpp";
        }
    }
}

// ================================================================= files the game names
TEST(Files, ImagesFontsAndSoundsExist) {
    int w, h;
    // pngSize is false for a missing file as well as for one that is not a PNG, so it covers both.
    EXPECT_TRUE(pngSize(kRoot / "res/logo.png", w, h)) << "res/logo.png";
    EXPECT_TRUE(pngSize(kRoot / "res/bg/land.png", w, h)) << "res/bg/land.png";
    EXPECT_GE(h, 480) << "the menu background covers the screen height";
    EXPECT_GE(w, 854) << "the menu background covers a wide screen";
    for (const char* f : {"res/fonts/fontText.fnt", "res/fonts/fontScore.fnt"})
        EXPECT_TRUE(fs::exists(kRoot / f)) << f;
    for (const std::string& s : kSounds) {
        SCOPED_TRACE(s);
        std::string d = readFile(kRoot / s);
        // Ends the test before the header bytes are read, so the fixed offsets below lie inside
        // the data.
        ASSERT_GT(d.size(), 200u) << "missing or empty";
        if (endsWith(s, ".wav")) {
            // A WAVE file opens with "RIFF", four bytes of length and then "WAVE" at byte 8.
            EXPECT_EQ(d.substr(0, 4), "RIFF");
            EXPECT_EQ(d.substr(8, 4), "WAVE");
        } else {
            bool id3 = d.compare(0, 3, "ID3") == 0;
            // MP3 data opens with an ID3 tag or directly with a frame, whose first eleven bits are
            // set: 0xff and then the top three bits of the next byte. The pair ff fb passes, since
            // fb & e0 is e0.
            bool sync = uint8_t(d[0]) == 0xff && (uint8_t(d[1]) & 0xe0) == 0xe0;
            EXPECT_TRUE(id3 || sync) << "not MP3 data";
        }
    }
}

namespace {
// Starts at the highest byte, which is stored last, and shifts the rest in: 44 ac 00 00 becomes
// 0xac44, which is 44100. The caller must make sure that the bytes exist.
uint64_t littleEndian(const std::string& d, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(d[at + size_t(i)]);
    return v;
}
} // namespace

// Every track the game names: Ogg Vorbis, 40 to 90 s, small enough to ship on the web.
TEST(Files, MusicTracksAreShortSmallOggVorbis) {
    // A set, because several places in the game may name the same track.
    std::set<std::string> tracks;
    for (const std::string& lit : gameLiterals())
        if (startsWith(lit, "res/music/")) tracks.insert(lit);
    // Also fails when the scan finds no tracks, in which case the loop below would check nothing.
    EXPECT_GE(tracks.size(), 4u);
    for (const std::string& t : tracks) {
        SCOPED_TRACE(t);
        std::string d = readFile(kRoot / t);
        ASSERT_GT(d.size(), 1000u) << "missing or empty";
        EXPECT_LE(d.size(), 1536u * 1024) << "larger than 1.5 MB";
        // The first page holds the identification header: 0x01 "vorbis", version, channels, rate.
        size_t packet = 27 + uint8_t(d[26]);
        ASSERT_EQ(d.substr(0, 4), "OggS");
        // Byte 26 of an Ogg page counts the entries of the segment table that follows the 27-byte
        // header. With one entry the packet starts at byte 28.
        ASSERT_EQ(d.substr(packet, 7), "\x01vorbis");
        // The rate comes after the type byte, the six letters, four bytes of version and one of
        // channels: 1 + 6 + 4 + 1 = 12.
        auto rate = littleEndian(d, packet + 12, 4);
        // The last page's granule position counts the samples of the whole stream.
        size_t last = d.rfind("OggS");
        // The granule position stands 6 bytes into a page header, after "OggS", the version and
        // the flags. 2646000 samples at 44100 a second make 60 seconds.
        double seconds = double(littleEndian(d, last + 6, 8)) / double(rate);
        EXPECT_GE(seconds, 40);
        EXPECT_LE(seconds, 90);
    }
}

// A background a map uses is one the game chooses a music track for (game/GameMusic.cpp).
TEST(Maps, EveryBackgroundHasItsMusic) {
    auto literals = gameLiterals();
    for (const fs::path& m : mapFiles()) {
        pugi::xml_document doc;
        if (!doc.load_file(m.c_str())) continue;
        for (pugi::xml_node g : doc.child("map").children("objectgroup")) {
            std::string bg = objectKey(g, "bg");
            if (std::string(g.attribute("name").as_string()) != "drash" || bg.empty()) continue;
            // The whole path must stand in the code as one literal; a path put together from
            // "res/bg/%s" does not count.
            EXPECT_NE(std::find(literals.begin(), literals.end(), "res/bg/" + bg), literals.end())
                << m.filename() << ": the background " << bg << " has no music track";
        }
    }
}

TEST(Files, BitmapFontsParse) {
    for (const char* rel : {"res/fonts/fontText.fnt", "res/fonts/fontScore.fnt"}) {
        SCOPED_TRACE(rel);
        std::ifstream in(kRoot / rel);
        ASSERT_TRUE(in.good());
        std::string line;
        // The declared count starts at -1, so a font without a "chars" line cannot match a count
        // of 0.
        int scaleW = 0, scaleH = 0, lineHeight = 0, pages = 0, declared = -1, chars = 0;
        std::set<int> ids;
        std::string pageFile;
        auto field = fntField;
        while (std::getline(in, line)) {
            if (startsWith(line, "common ")) {
                scaleW = toInt(field(line, "scaleW"));
                scaleH = toInt(field(line, "scaleH"));
                lineHeight = toInt(field(line, "lineHeight"));
                pages = toInt(field(line, "pages"));
            } else if (startsWith(line, "page ")) {
                pageFile = field(line, "file");
            } else if (startsWith(line, "chars ")) {
                declared = toInt(field(line, "count"));
            } else if (startsWith(line, "char ")) {
                ++chars;
                int id = toInt(field(line, "id")), x = toInt(field(line, "x")), y = toInt(field(line, "y"));
                int w = toInt(field(line, "width")), h = toInt(field(line, "height"));
                ids.insert(id);
                // Relies on the "common" line coming before the glyphs, as it does in this format;
                // until then the page size is 0.
                EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= scaleW && y + h <= scaleH) << "char " << id << " off its page";
                // Only page 0 may be used, in keeping with the single page demanded below.
                EXPECT_EQ(toInt(field(line, "page")), 0);
            }
        }
        EXPECT_EQ(pages, 1);
        EXPECT_GT(lineHeight, 0);
        // The count in the header must equal the number of glyph lines, so adding a glyph by hand
        // means raising it too.
        EXPECT_EQ(declared, chars);
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize((kRoot / rel).parent_path() / pageFile, w, h)) << pageFile;
        EXPECT_EQ(w, scaleW);
        EXPECT_EQ(h, scaleH);
        // digits, capitals, small letters and the signs the texts use
        for (char c : std::string("0123456789 :ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
            EXPECT_TRUE(ids.count(int(c))) << "no glyph for '" << c << "'";
    }
}

// ================================================================= shipped maps
TEST(Maps, NamesUsedByTheMapsExist) {
    const Assets& a = assets();
    std::vector<MapUse> uses;
    for (const fs::path& m : mapFiles()) {
        SCOPED_TRACE(m.filename().string());
        pugi::xml_document doc;
        // An unreadable map ends the whole test, so later maps are not looked at until it is
        // mended.
        ASSERT_TRUE(doc.load_file(m.c_str())) << "not readable";
        pugi::xml_node map = doc.child("map");
        std::string mn = m.filename().string();
        for (pugi::xml_node ts : map.children("tileset")) {
            // Image paths are relative to the file that names them: the map for a built-in
            // tileset, the .tsx for an external one.
            fs::path base = m.parent_path();
            pugi::xml_node t = ts;
            // Declared outside the branch because t points into this document and is still used by
            // the loops after it.
            pugi::xml_document tsx;
            if (ts.attribute("source")) {
                fs::path tp = base / ts.attribute("source").as_string();
                EXPECT_TRUE(tsx.load_file(tp.c_str())) << tp;
                t = tsx.child("tileset");
                base = tp.parent_path();
            }
            // A tileset either cuts its tiles from one image or gives each tile an image of its
            // own; both forms are checked.
            for (pugi::xml_node img : t.children("image"))
                EXPECT_TRUE(fs::exists(base / img.attribute("source").as_string()))
                    << "tileset image " << img.attribute("source").as_string();
            for (pugi::xml_node tile : t.children("tile"))
                for (pugi::xml_node img : tile.children("image"))
                    EXPECT_TRUE(fs::exists(base / img.attribute("source").as_string()))
                        << "tile image " << img.attribute("source").as_string();
        }
        for (pugi::xml_node g : map.children("objectgroup")) {
            std::string group = g.attribute("name").as_string();
            if (group == "drash") {
                std::string bg = objectKey(g, "bg");
                EXPECT_FALSE(bg.empty()) << "drash has no bg";
                if (!bg.empty()) {
                    EXPECT_TRUE(fs::exists(kRoot / "res/bg" / bg)) << "res/bg/" << bg;
                }
            }
            for (pugi::xml_node o : g.children("object")) {
                // Notes a frame together with the current map and group, since the check runs
                // after these loops have ended.
                auto use = [&](const std::string& what, const std::string& frame) {
                    uses.push_back({mn, group + " " + what, frame});
                };
                if (group == "drash" || group == "elevators") {
                    use("name", objectKey(o, "name"));
                } else if (group == "bricks") {
                    use("img", objectKey(o, "img"));
                } else if (group == "obstacles") {
                    std::string name = objectKey(o, "name");
                    // The animations are stored under the monster's name, so a name outside the
                    // list has none to play.
                    EXPECT_NE(std::find(kMonsters.begin(), kMonsters.end(), name), kMonsters.end())
                        << "monster \"" << name << "\" has no animation";
                    for (const char* suf : {"1.png", "2.png", "Death.png"}) use("name", name + suf);
                    if (name == "snail") use("name", "snailShell.png");
                } else if (group == "item") {
                    // The type decides which key names the picture. Type 4 has a pair, so an img
                    // of "flag" needs flag1.png and flag2.png; type 5 gives the full name in img;
                    // types 8 and 9 use the object's name. For other types only the property scan
                    // below applies.
                    int type = toInt(objectKey(o, "type"));
                    if (type == 4) {
                        use("img (checkpoint)", objectKey(o, "img") + "1.png");
                        use("img (checkpoint)", objectKey(o, "img") + "2.png");
                    } else if (type == 5) {
                        use("img (finish)", objectKey(o, "img"));
                    } else if (type == 8 || type == 9) {
                        use("name", objectKey(o, "name"));
                    }
                }
                // any other property that names a picture
                for (pugi::xml_node p : o.child("properties").children("property")) {
                    std::string v = p.attribute("value") ? p.attribute("value").as_string() : p.text().as_string();
                    // A value with a slash is a path and not a frame. A picture already noted
                    // above may be noted again, which only checks it twice.
                    if (endsWith(v, ".png") && v.find('/') == std::string::npos) use(p.attribute("name").as_string(), v);
                }
            }
        }
    }
    // Goes on after a failure, so one run lists the missing frames of all the maps.
    for (const MapUse& u : uses) EXPECT_TRUE(a.has(u.frame)) << u.map << ": " << u.what << " \"" << u.frame << "\"";
    RecordProperty("map_names_checked", int(uses.size()));
}
