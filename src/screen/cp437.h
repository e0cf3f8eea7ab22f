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

}  // namespace numerov
