#include "engine/platform/Trace.h"

#include <cstdio>

namespace engine {

std::string jsonEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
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
            if (static_cast<unsigned char>(ch) < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", unsigned(ch));
                out += code;
            } else {
                out += ch; // UTF-8 passes through
            }
        }
    }
    return out;
}

bool Trace::open(const std::string& path) {
    out_.open(path, std::ios::trunc);
    return out_.is_open();
}

void Trace::raw(const char* key, const std::string& value) {
    if (out_.is_open()) out_ << "{\"frame\":" << frame_ << ",\"" << key << "\":" << value << "}\n";
}

} // namespace engine
