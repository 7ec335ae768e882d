#include "engine/platform/Trace.h"

#include <gtest/gtest.h>

using engine::jsonEscape;

// Trace strings are JSON string contents in UTF-8 whatever bytes the game logs: well-formed
// UTF-8 passes through, every other byte becomes the code point of its value.
TEST(TraceText, EscapesControlsAndQuotesAndTurnsInvalidBytesIntoCodePoints) {
    const struct {
        std::string raw;
        std::string escaped;
    } cases[] = {
        {"say \"hi\"\\\n\r\t", "say \\\"hi\\\"\\\\\\n\\r\\t"},
        {std::string("a\0b\x1f\x7f", 5), "a\\u0000b\\u001f\x7f"},
        {"é ✓ 😀", "é ✓ 😀"},
        {"caf\xe9", "caf\\u00e9"},                            // Latin-1
        {"\xc0\xaf", "\\u00c0\\u00af"},                       // overlong '/'
        {"\xed\xa0\x80", "\\u00ed\\u00a0\\u0080"},            // a surrogate half
        {"\xf4\x90\x80\x80", "\\u00f4\\u0090\\u0080\\u0080"}, // beyond U+10FFFF
        {"ok \xe2\x9c", "ok \\u00e2\\u009c"},                 // cut short at the end
        {"\xe2\x9c"
         "x",
         "\\u00e2\\u009cx"}, // cut short before ASCII
        {"\xff\xfe", "\\u00ff\\u00fe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonEscape(c.raw), c.escaped) << c.escaped;
}
