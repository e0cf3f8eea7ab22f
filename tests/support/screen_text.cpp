/*
 * Turns the cells of the screen model back into strings, a row at a time.
 */
#include "support/screen_text.h"

#include "pictures/screen_text_cells.h"

namespace numerov::testing {

// The program's own reader of the screen's text, with graphics as '\0'.
std::string text_row(const ScreenModel& screen, int row) {
    std::string text;
    for (int column = 0; column < ScreenModel::text_columns; ++column) {
        const ScreenCell cell = read_screen_cell(screen, row - 1, column);
        text.push_back(cell.is_text ? static_cast<char>(cell.code) : '\0');
    }
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> text_rows(const ScreenModel& screen) {
    std::vector<std::string> rows;
    for (int row = 1; row <= ScreenModel::text_rows; ++row) rows.push_back(text_row(screen, row));
    return rows;
}

}  // namespace numerov::testing
