// Decoding of tile layer data: XML tiles, CSV and base64 (plain, zlib, gzip, zstd).
#include "engine/tmx/TMXParseData.h"

#include "engine/tmx/TMXParseText.h"

#include <zlib.h>
#include <zstd.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>

namespace engine::tmx::detail {

namespace {

// Turns the content of a layer's data element into a flat, row-by-row array of width*height raw
// gids. decodeLayerData picks the reader by encoding: XML tiles and CSV are parsed straight into
// the output, while base64 goes through readBase64, which decodes the text, decompresses it if a
// compression is named and returns bytes that are then joined into 32-bit gids. The exact size is
// known before decoding starts, so the decompressors work to that limit. They report trouble as
// false plus a reason, which readBase64 turns into a failure naming the layer.
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// TooLong is kept apart from Invalid so that readBase64 can report a wrong tile count instead of
// broken text.
enum class Base64 { Ok, Invalid, TooLong };

// Decodes base64, skipping whitespace; stops at maxBytes.
Base64 decodeBase64(std::string_view in, std::string& out, size_t maxBytes) {
    out.clear();
    // acc collects six bits per character and bits counts those not yet written out. Older bits
    // shift out of the top of acc harmlessly, since at most 8 + 5 low bits matter at a time.
    uint32_t acc = 0;
    int bits = 0;
    size_t padding = 0;
    for (unsigned char c : in) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding) return Base64::Invalid; // data after padding
        int v = base64Value(c);
        if (v < 0) return Base64::Invalid;
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        // A byte leaves as soon as eight bits are there. For "TWE=" the values are 19, 22 and 4:
        // after two characters 12 bits give 'M' and leave 4, after the third 10 bits give 'a' and
        // leave 2, which are dropped.
        if (bits >= 8) {
            bits -= 8;
            // The check comes before the write, so exactly maxBytes bytes are still Ok and only a
            // further one is TooLong.
            if (out.size() >= maxBytes) return Base64::TooLong;
            out.push_back(char((acc >> bits) & 0xFF));
        }
    }
    if (padding > 2) return Base64::Invalid;
    return Base64::Ok;
}

// Inflates zlib or gzip data (auto-detected) into exactly `expected` bytes.
bool inflateExact(const std::string& in, std::string& out, size_t expected, std::string& why) {
    z_stream zs{};
    // 15 is the largest window zlib knows, and adding 32 makes it detect a zlib or gzip header by
    // itself, so both compression names share this function.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        why = "zlib initialisation failed";
        return false;
    }
    out.assign(expected, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(expected);
    int rc = inflate(&zs, Z_FINISH);
    // Taken before the extra call below, which reuses avail_out for its one-byte buffer.
    size_t produced = expected - zs.avail_out;
    bool more = false;
    if (rc != Z_STREAM_END && zs.avail_out == 0) {
        // output full but the stream has not ended: one more byte tells whether it goes on
        unsigned char extra = 0;
        zs.next_out = &extra;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        // The extra byte was filled, so the stream holds more than expected. If it stays unfilled,
        // rc tells whether the stream ended properly or is broken.
        more = zs.avail_out == 0;
    }
    // Frees the zlib state before the results are judged, so that no return below can leak it.
    inflateEnd(&zs);
    if (more) {
        why = "decompressed data longer than the expected " + std::to_string(expected) + " bytes";
        return false;
    }
    if (rc != Z_STREAM_END) {
        why = produced < expected
                  ? "decompressed data truncated or invalid (" + std::to_string(produced) + " of " +
                        std::to_string(expected) + " bytes)"
                  : "invalid compressed stream";
        return false;
    }
    // The stream ended properly but too early, for example 12 bytes where 16 were expected.
    if (produced != expected) {
        why = "decompressed data is " + std::to_string(produced) + " bytes, expected " +
              std::to_string(expected);
        return false;
    }
    return true;
}

// Decompresses zstd data into exactly `expected` bytes.
bool zstdExact(const std::string& in, std::string& out, size_t expected, std::string& why) {
    // The unique_ptr frees the stream on each return path, including the failures inside the loop.
    std::unique_ptr<ZSTD_DStream, size_t (*)(ZSTD_DStream*)> ds(ZSTD_createDStream(),
                                                                ZSTD_freeDStream);
    if (!ds) {
        why = "zstd initialisation failed";
        return false;
    }
    ZSTD_initDStream(ds.get());
    // bound the window so that a hostile frame cannot ask for a huge buffer
    ZSTD_DCtx_setParameter(ds.get(), ZSTD_d_windowLogMax, 27);
    // One spare byte makes overlong data visible: with 16 expected bytes the buffer has 17, and a
    // position of 17 proves that the data goes on. It is cut off again at the end.
    out.assign(expected + 1, '\0');
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    size_t rc = 1;
    while (true) {
        rc = ZSTD_decompressStream(ds.get(), &output, &input);
        if (ZSTD_isError(rc)) {
            why = std::string("invalid zstd data: ") + ZSTD_getErrorName(rc);
            return false;
        }
        if (output.pos > expected) {
            why =
                "decompressed data longer than the expected " + std::to_string(expected) + " bytes";
            return false;
        }
        // rc is 0 when a frame is complete. With input left over the loop goes on and decodes the
        // next frame behind the same output, so several frames in a row count as one.
        if (rc == 0 && input.pos == input.size) break; // frame(s) done, input used up
        if (input.pos == input.size && output.pos < output.size) {
            // no more input and the decoder wants more: truncated
            why = "zstd data truncated (" + std::to_string(output.pos) + " of " +
                  std::to_string(expected) + " bytes)";
            return false;
        }
    }
    if (output.pos != expected) {
        why = "decompressed data is " + std::to_string(output.pos) + " bytes, expected " +
              std::to_string(expected);
        return false;
    }
    out.resize(expected);
    return true;
}

// Fewer <tile> elements than cells leave the rest empty, as in Tiled.
void readXmlTiles(pugi::xml_node data, const std::string& layer, size_t count,
                  std::vector<uint32_t>& out) {
    out.assign(count, 0);
    size_t i = 0;
    for (pugi::xml_node tile : data.children("tile")) {
        // Checked before the write, as i would otherwise index past the end of out.
        if (i >= count) fail("Too many <tile> elements for layer '" + quoted(layer) + "'");
        pugi::xml_attribute gid = tile.attribute("gid");
        // A tile without a gid attribute keeps the 0 from assign but still takes up its cell.
        if (gid) {
            auto v = parseInteger(gid.value());
            if (!v || *v < 0 || *v > 0xFFFFFFFFll)
                fail("Invalid tile gid '" + quoted(gid.value()) + "' in layer '" + quoted(layer) +
                     "'");
            out[i] = uint32_t(*v);
        }
        ++i;
    }
}

// Comma-separated gids, exactly `count` of them.
void readCsv(const char* text, const std::string& corrupt, size_t count,
             std::vector<uint32_t>& out) {
    out.assign(count, 0);
    size_t n = 0;
    const char* p = text;
    while (true) {
        while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
            ++p;
        // The end of the text is looked for only where an entry would start, so a trailing comma
        // is accepted: "1,2," counts two tiles. In "1,,2" the second entry is empty and fails.
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ',' && *p != ' ' && *p != '\n' && *p != '\r' && *p != '\t')
            ++p;
        std::string_view token(start, size_t(p - start));
        while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
            ++p;
        if (token.empty()) fail(corrupt + ": empty CSV entry");
        uint64_t v = 0;
        auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
        // The whole token must be a number, so "12x" fails because parsing stops at the x. Reading
        // into 64 bits lets a value just above 4294967295 be seen as too large instead of
        // wrapping.
        if (ec != std::errc() || ptr != token.data() + token.size() || v > 0xFFFFFFFFull) {
            fail(corrupt + ": invalid CSV entry '" + quoted(token) + "'");
        }
        // Surplus entries are counted but not stored, so the message at the end can give the real
        // number.
        if (n < count) out[n] = uint32_t(v);
        ++n;
        if (*p == ',') {
            ++p;
        } else if (*p) {
            fail(corrupt + ": CSV entries not separated by commas");
        }
    }
    if (n != count)
        fail(corrupt + ": CSV has " + std::to_string(n) + " tiles, expected " +
             std::to_string(count));
}

// The bytes of base64 data, decompressed: exactly `expected` of them or a failure.
std::string readBase64(const char* text, const std::string& layer, const std::string& corrupt,
                       int width, int height, const std::string& compression) {
    // Four bytes per gid: a 2x2 layer needs 16 bytes. The factors are widened first, so the
    // product is not computed in int.
    const size_t expected = size_t(width) * size_t(height) * 4;
    std::string raw;
    size_t textLen = std::strlen(text);
    // Plain data may not decode to more than the expected size. For compressed data that size says
    // nothing about the input, so the limit is the text length, which is never reached because
    // four characters give at most three bytes.
    switch (decodeBase64(std::string_view(text, textLen), raw,
                         compression.empty() ? expected : textLen)) {
    case Base64::Ok:
        break;
    case Base64::Invalid:
        fail(corrupt + ": invalid base64 data");
    case Base64::TooLong:
        fail(corrupt + ": data longer than the expected " + std::to_string(expected) + " bytes (" +
             std::to_string(width) + "x" + std::to_string(height) + " tiles)");
    }
    std::string bytes;
    std::string why;
    if (compression.empty()) {
        bytes.swap(raw);
    } else if (compression == "zlib" || compression == "gzip") {
        if (!inflateExact(raw, bytes, expected, why)) fail(corrupt + ": " + why);
    } else if (compression == "zstd") {
        if (!zstdExact(raw, bytes, expected, why)) fail(corrupt + ": " + why);
    } else {
        fail("Compression method '" + quoted(compression) + "' not supported (layer '" +
             quoted(layer) + "')");
    }
    // Needed for plain base64 that is too short; the decompressors have already checked the size
    // themselves.
    if (bytes.size() != expected)
        fail(corrupt + ": data is " + std::to_string(bytes.size()) + " bytes, expected " +
             std::to_string(expected) + " (" + std::to_string(width) + "x" +
             std::to_string(height) + " tiles)");
    return bytes;
}

} // namespace

void decodeLayerData(pugi::xml_node data, const std::string& layer, int width, int height,
                     std::vector<uint32_t>& out, const std::string& encoding,
                     const std::string& compression) {
    const size_t count = size_t(width) * size_t(height);
    // Without an encoding the gids are in child elements, and compression is not looked at.
    if (encoding.empty()) return readXmlTiles(data, layer, count, out);
    const std::string corrupt = "Corrupt layer data for layer '" + quoted(layer) + "'";
    const char* text = data.text().get();
    if (encoding == "csv") return readCsv(text, corrupt, count, out);
    if (encoding != "base64")
        fail("Unknown encoding: " + quoted(encoding) + " (layer '" + quoted(layer) + "')");
    const std::string bytes = readBase64(text, layer, corrupt, width, height, compression);
    out.resize(count);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // The bytes are stored lowest first and joined by shifts, so the result does not depend on the
    // machine's byte order: 05 01 00 00 becomes 0x105, or 261. Reading them as unsigned keeps a
    // byte such as 0x80 from being sign-extended.
    for (size_t i = 0; i < count; ++i, b += 4)
        out[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

} // namespace engine::tmx::detail
