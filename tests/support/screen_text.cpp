#include "support/screen_text.h"

#include <cstdint>
#include <map>

#include "screen/font.h"

namespace numerov::testing {
namespace {

// Every glyph and its code. The blank glyph is shared by 0, 32 and 255 and
// reads as the space.
const std::map<Glyph, char>& codes_of_glyphs() {
    static const std::map<Glyph, char> codes = [] {
        std::map<Glyph, char> map;
        for (int code = 255; code >= 0; --code) {
            map[glyph_of(static_cast<std::uint8_t>(code))] = static_cast<char>(code);
        }
        map[glyph_of(' ')] = ' ';
        return map;
    }();
    return codes;
}

char read_cell(const ScreenModel& screen, int row, int column) {
    const int left = (column - 1) * ScreenModel::cell_px;
    const int top = (row - 1) * ScreenModel::cell_px;
    Glyph cell{};
    for (int dy = 0; dy < ScreenModel::cell_px; ++dy) {
        std::uint8_t bits = 0;
        for (int dx = 0; dx < ScreenModel::cell_px; ++dx) {
            const int colour = screen.pixel(left + dx, top + dy);
            if (colour == screen.foreground_colour()) {
                bits = static_cast<std::uint8_t>(bits | (0x80U >> dx));
            } else if (colour != 0) {
                return '\0';
            }
        }
        cell[static_cast<std::size_t>(dy)] = bits;
    }
    const auto& codes = codes_of_glyphs();
    const auto found = codes.find(cell);
    return found == codes.end() ? '\0' : found->second;
}

}  // namespace

std::string text_row(const ScreenModel& screen, int row) {
    std::string text;
    for (int column = 1; column <= ScreenModel::text_columns; ++column) {
        text.push_back(read_cell(screen, row, column));
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> text_rows(const ScreenModel& screen) {
    std::vector<std::string> rows;
    for (int row = 1; row <= ScreenModel::text_rows; ++row) rows.push_back(text_row(screen, row));
    return rows;
}

}  // namespace numerov::testing
