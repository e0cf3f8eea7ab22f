/*
 * Reads characters back from screen pixels by packing a cell's 64 pixels into one number and
 * looking it up in a table built from the font. Reading a single cell is the base: the
 * whole-screen grid and the text functions both go through it. Text is gathered row by row in code
 * page 437, trimmed, and only then turned into UTF-8.
 */
#include "pictures/screen_text_cells.h"

#include <algorithm>
#include <unordered_map>

#include "screen/font.h"
#include "text/cp437.h"

namespace numerov {

namespace {

// A glyph's 64 pixels as one number, row 0 in the high byte.
std::uint64_t bits_of(const Glyph& glyph) {
    std::uint64_t bits = 0;
    for (const std::uint8_t row : glyph) bits = (bits << 8) | row;
    return bits;
}

// Each drawn pattern and its character; where glyphs look alike the lowest
// printable code wins, so the empty glyph is the blank.
const std::unordered_map<std::uint64_t, std::uint8_t>& codes_by_pattern() {
    // Built once, at the first lookup. emplace keeps an entry that is already there, so the order
    // of insertion decides between glyphs that look alike: the blank first, then 32 to 255, then 1
    // to 31.
    static const auto table = [] {
        std::unordered_map<std::uint64_t, std::uint8_t> codes;
        codes.emplace(0, 32);
        for (int code = 32; code < 256; ++code) codes.emplace(bits_of(glyph_of(static_cast<std::uint8_t>(code))), code);
        for (int code = 1; code < 32; ++code) codes.emplace(bits_of(glyph_of(static_cast<std::uint8_t>(code))), code);
        return codes;
    }();
    return table;
}

std::string row_text(const ScreenModel& screen, int row, int first_column, int last_column) {
    std::string cp437;
    for (int column = first_column; column <= last_column; ++column) cp437 += static_cast<char>(read_cell(screen, row, column));
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    cp437.erase(cp437.find_last_not_of(' ') + 1);
    return utf8_of_cp437(cp437);
}

}  // namespace

ScreenCell read_screen_cell(const ScreenModel& screen, int row, int column) {
    constexpr int size = ScreenModel::cell_px;
    std::uint64_t bits = 0;
    std::uint8_t colour = 0;
    for (int y = row * size; y < (row + 1) * size; ++y) {
        for (int x = column * size; x < (column + 1) * size; ++x) {
            const std::uint8_t pixel = screen.pixel(x, y);
            // The shift comes before the test for colour 0, so background pixels also take up a
            // bit and the top left pixel ends in the highest one, as in bits_of.
            bits <<= 1;
            if (pixel == 0) continue;
            if (colour != 0 && pixel != colour) return {};  // two colours of ink: graphics
            colour = pixel;
            bits |= 1;
        }
    }
    if (colour == 0) return {true, 32, 0};
    const auto& codes = codes_by_pattern();
    const auto found = codes.find(bits);
    if (found == codes.end()) return {};
    return {true, found->second, colour};
}

ScreenCells read_screen_cells(const ScreenModel& screen) {
    ScreenCells cells;
    for (int row = 0; row < ScreenModel::text_rows; ++row) {
        for (int column = 0; column < ScreenModel::text_columns; ++column) {
            cells[static_cast<std::size_t>(row * ScreenModel::text_columns + column)] =
                read_screen_cell(screen, row, column);
        }
    }
    return cells;
}

std::uint8_t read_cell(const ScreenModel& screen, int row, int column) {
    const ScreenCell cell = read_screen_cell(screen, row, column);
    return cell.is_text ? cell.code : ' ';
}

std::string cells_text(const ScreenModel& screen, int first, int last) {
    constexpr int columns = ScreenModel::text_columns;
    first = std::max(first, 0);
    last = std::min(last, columns * ScreenModel::text_rows - 1);
    std::string text;
    // With 80 columns, cells 75 to 85 give columns 75 to 79 of row 0 and 0 to 5 of row 1. The test
    // first <= last is needed because a last of -1 also divides to row 0.
    for (int row = first / columns; row <= last / columns && first <= last; ++row) {
        if (row != first / columns) text += '\n';
        const int from = row == first / columns ? first % columns : 0;
        const int to = row == last / columns ? last % columns : columns - 1;
        text += row_text(screen, row, from, to);
    }
    return text;
}

std::string screen_text(const ScreenModel& screen) {
    std::string text = cells_text(screen, 0, ScreenModel::text_columns * ScreenModel::text_rows - 1);
    text.erase(text.find_last_not_of('\n') + 1);
    return text;
}

}  // namespace numerov
