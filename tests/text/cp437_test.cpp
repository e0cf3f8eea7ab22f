// Code page 437 and Unicode.
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace numerov {
namespace {

// Checks the conversions between code page 437 bytes and Unicode characters, and the UTF-8 text
// made from them. Chosen pairs are tried in both directions, then all 256 codes make the round
// trip and are compared with the characters named in the font asset. The last tests compare whole
// strings and single encodings byte for byte.
struct Mapping {
    std::uint8_t code;
    char32_t character;
};

constexpr Mapping mappings[] = {
    {0xA2, U'ó'}, {0x82, U'é'}, {0xA0, U'á'}, {0xA1, U'í'}, {0xA3, U'ú'}, {0xA4, U'ñ'},
    {0xA5, U'Ñ'}, {0x81, U'ü'}, {0xA8, U'¿'}, {0xAD, U'¡'}, {0xDB, U'█'}, {0xDC, U'▄'},
    {0xB0, U'░'}, {0xC9, U'╔'}, {0xDA, U'┌'}, {0x01, U'☺'}, {0x02, U'☻'}, {0x07, U'•'},
    {0x0D, U'♪'}, {0x1F, U'▼'}, {0x7F, U'⌂'}, {0xE0, U'α'}, {0xE1, U'ß'}, {0xE3, U'π'},
    {0xEA, U'Ω'}, {0xF1, U'±'}, {0xF8, U'°'}, {0xFD, U'²'}, {0xFF, U'\u00A0'}, {0x00, U'\0'},
    {0x20, U' '}, {0x41, U'A'}, {0x7E, U'~'},
};

TEST(Cp437Test, KnownCharactersBothWays) {
    for (const Mapping& m : mappings) {
        EXPECT_EQ(unicode_of_cp437(m.code), m.character) << "code " << int{m.code};
        EXPECT_EQ(cp437_of_unicode(m.character), m.code) << "U+" << std::hex << unsigned{m.character};
    }
}

// Code 0x01 stands for U+263A, so the control character U+0001 has no code of its own; U+0000 does
// keep code 0x00.
TEST(Cp437Test, CharactersOutsideTheCodePageHaveNoCode) {
    for (char32_t c : {U'€', U'\u0001', U'\u001B', U'\u007F', U'ą', U'\uFFFD', U'\U0001F600'}) {
        EXPECT_EQ(cp437_of_unicode(c), std::nullopt) << "U+" << std::hex << unsigned{c};
    }
}

TEST(Cp437Test, EveryCodeComesBackFromItsCharacter) {
    // An int counter, since a std::uint8_t would wrap from 255 to 0 and never end the loop.
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        EXPECT_EQ(cp437_of_unicode(unicode_of_cp437(byte)), byte) << "code " << code;
    }
}

TEST(Cp437Test, TableAgreesWithTheFontAsset) {
    // The asset names the character of every glyph as "0xHH U+XXXX NAME".
    std::ifstream asset(NUMEROV_SOURCE_DIR "/src/screen/font8x8.txt");
    ASSERT_TRUE(asset);
    int headers = 0;
    for (std::string line; std::getline(asset, line);) {
        if (line.rfind("0x", 0) != 0) continue;
        // In "0xA2 U+00F3 NAME" columns 2-3 give A2 and columns 7-10 give 00F3.
        const auto code = static_cast<std::uint8_t>(std::stoul(line.substr(2, 2), nullptr, 16));
        const auto character = static_cast<char32_t>(std::stoul(line.substr(7, 4), nullptr, 16));
        EXPECT_EQ(unicode_of_cp437(code), character) << line;
        ++headers;
    }
    // Without this count an asset with no header lines would pass.
    EXPECT_EQ(headers, 256);
}

TEST(Cp437Test, TextLeavesAsUtf8) {
    EXPECT_EQ(utf8_of_cp437("Solucion ecuaci\xA2n"), "Solucion ecuación");
    EXPECT_EQ(utf8_of_cp437("\xA8Qu\x82?"), "¿Qué?");
    EXPECT_EQ(utf8_of_cp437("\x01\x7F\xDB\xFF"), "☺⌂█\u00A0");
    // The explicit length 3 keeps the zero byte, where a plain literal would end at "a".
    EXPECT_EQ(utf8_of_cp437(std::string_view("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(utf8_of_cp437(""), "");
}

// U+00F3 is 00011 110011 in binary, giving 0xC3 0xB3. The surrogate 0xD800 and 0x110000, past the
// last code point, both become U+FFFD.
TEST(Cp437Test, Utf8EncodingOfEveryLength) {
    struct Case {
        char32_t character;
        const char* bytes;
    };
    // Byte sequences written out by hand from the UTF-8 bit layout.
    for (const Case& c : {Case{U'A', "\x41"}, Case{U'\u00F3', "\xC3\xB3"}, Case{U'\u07FF', "\xDF\xBF"},
                          Case{U'\u0800', "\xE0\xA0\x80"}, Case{U'\u2591', "\xE2\x96\x91"},
                          Case{U'\U0001F600', "\xF0\x9F\x98\x80"},
                          Case{U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
                          Case{char32_t{0xD800}, "\xEF\xBF\xBD"},
                          Case{char32_t{0x110000}, "\xEF\xBF\xBD"}}) {
        // Starting from "x" shows that earlier text is kept.
        std::string out = "x";
        append_utf8(out, c.character);
        EXPECT_EQ(out, std::string("x") + c.bytes) << "U+" << std::hex << unsigned{c.character};
    }
}

}  // namespace
}  // namespace numerov
