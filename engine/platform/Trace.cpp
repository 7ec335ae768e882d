#include "engine/platform/Trace.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
// The length of the well-formed UTF-8 sequence at `at` (shortest form, no surrogates, at most
// U+10FFFF), or 0 when the byte there does not start one.
size_t utf8Length(const std::string& text, size_t at) {
    auto byte = [&](size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    auto continues = [&](size_t i, unsigned low, unsigned high) {
        return byte(i) >= low && byte(i) <= high;
    };
    unsigned lead = byte(at);
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return continues(at + 1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return continues(at + 1, low, high) && continues(at + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return continues(at + 1, low, high) && continues(at + 2, 0x80, 0xBF) &&
                       continues(at + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

void appendCode(std::string& out, unsigned code) {
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", code);
    out += text;
}

void appendAscii(std::string& out, char ch) {
    switch (ch) {
    case '"':
        out += "\\\"";
        break;
    case '\\':
        out += "\\\\";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    default:
        if (static_cast<unsigned char>(ch) < 0x20)
            appendCode(out, static_cast<unsigned char>(ch));
        else
            out += ch;
    }
}
} // namespace

// Control characters are escaped; a byte that is not part of well-formed UTF-8 is written as
// the code point of the same number (as if it were Latin-1), so the result is always UTF-8.
std::string jsonEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = utf8Length(text, i);
        if (length > 1)
            out.append(text, i, length);
        else if (length == 0)
            appendCode(out, static_cast<unsigned char>(text[i]));
        else
            appendAscii(out, text[i]);
        i += std::max<size_t>(length, 1);
    }
    return out;
}

bool Trace::open(const std::string& path) {
    out_.open(path, std::ios::trunc);
    return out_.is_open();
}

void Trace::setFrame(unsigned frame) {
    if (frame != frame_ && out_.is_open()) out_.flush();
    frame_ = frame;
}

void Trace::musicVolume(float volume) {
    char number[16];
    std::snprintf(number, sizeof number, "%.3g", double(volume));
    raw("musicVolume", number);
}

void Trace::exit(int status) {
    raw("exit", std::to_string(status));
    if (out_.is_open()) out_.flush();
}

void Trace::raw(const char* key, const std::string& value) {
    if (out_.is_open()) out_ << "{\"frame\":" << frame_ << ",\"" << key << "\":" << value << "}\n";
}

} // namespace engine
