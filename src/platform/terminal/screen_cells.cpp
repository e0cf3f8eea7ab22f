#include "platform/terminal/screen_cells.h"

#include <unordered_map>

#include "screen/font.h"

namespace numerov {
namespace {

std::uint64_t bits_of(const Glyph& glyph) {
    std::uint64_t bits = 0;
    for (const std::uint8_t row : glyph) bits = bits << 8 | row;
    return bits;
}

// Each glyph's 64 bits to its code. Codes that share a picture (the blanks 0,
// 32 and 255; the control codes' pictures that equal a printing character)
// read as the printing one: 32 ... 255 are entered before 0 ... 31, and the
// first entry stays.
const std::unordered_map<std::uint64_t, std::uint8_t>& codes_by_glyph() {
    static const auto table = [] {
        std::unordered_map<std::uint64_t, std::uint8_t> codes;
        for (int code = 32; code < 256; ++code) codes.emplace(bits_of(glyph_of(static_cast<std::uint8_t>(code))), code);
        for (int code = 0; code < 32; ++code) codes.emplace(bits_of(glyph_of(static_cast<std::uint8_t>(code))), code);
        return codes;
    }();
    return table;
}

}  // namespace

ScreenCell read_cell(const ScreenModel& screen, int row, int column) {
    const int left = column * ScreenModel::cell_px;
    const int top = row * ScreenModel::cell_px;
    std::uint8_t ink = 0;
    std::uint64_t bits = 0;
    for (int dy = 0; dy < ScreenModel::cell_px; ++dy) {
        for (int dx = 0; dx < ScreenModel::cell_px; ++dx) {
            const std::uint8_t colour = screen.pixel(left + dx, top + dy);
            bits <<= 1;
            if (colour == 0) continue;
            if (ink != 0 && colour != ink) return {};  // two colours of ink: graphics
            ink = colour;
            bits |= 1;
        }
    }
    if (ink == 0) return {true, 32, 0};
    const auto& codes = codes_by_glyph();
    const auto found = codes.find(bits);
    if (found == codes.end()) return {};
    return {true, found->second, ink};
}

ScreenCells read_cells(const ScreenModel& screen) {
    ScreenCells cells;
    for (int row = 0; row < ScreenModel::text_rows; ++row) {
        for (int column = 0; column < ScreenModel::text_columns; ++column) {
            cells[static_cast<std::size_t>(row * ScreenModel::text_columns + column)] = read_cell(screen, row, column);
        }
    }
    return cells;
}

}  // namespace numerov
