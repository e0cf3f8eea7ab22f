#pragma once
// Code page 437 and Unicode: every code has one character (the control codes
// 1 ... 31 and 127 their pictures), and text leaves the program as UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numerov {

char32_t unicode_of_cp437(std::uint8_t code);
// The code of a character, or none when code page 437 has no such character.
std::optional<std::uint8_t> cp437_of_unicode(char32_t character);

void append_utf8(std::string& out, char32_t character);
std::string utf8_of_cp437(std::string_view cp437);

// Decodes UTF-8 a byte at a time, as keys arrive. Overlong forms, surrogates
// and values past U+10FFFF are refused: the lead byte fixes how many bytes
// follow and the range of the first of them.
class Utf8Decoder {
public:
    enum class Step : std::uint8_t {
        Incomplete,  // the byte was taken; more must follow
        Character,   // a whole character, in character()
        Invalid,     // a byte that starts no character
        BrokenOff,   // the sequence in progress ended before this byte, which
                     // was not taken: feed it again to start afresh
    };

    Step feed(std::uint8_t byte);
    char32_t character() const { return m_value; }
    bool in_sequence() const { return m_missing > 0; }
    // Gives up the sequence in progress (the input ended inside it).
    void break_off() { m_missing = 0; }

private:
    char32_t m_value = 0;
    int m_missing = 0;
    std::uint8_t m_lower = 0x80;
    std::uint8_t m_upper = 0xBF;
};

}  // namespace numerov
