#pragma once
// The 8 x 8 glyphs of code page 437. Row 0 is the top row; bit 7 of a row is
// its leftmost pixel.
#include <array>
#include <cstdint>

namespace numerov {

using Glyph = std::array<std::uint8_t, 8>;

const Glyph& glyph_of(std::uint8_t code);

}  // namespace numerov
