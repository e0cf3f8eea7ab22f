/*
 * Turns the screen into the escape sequences that bring a terminal up to date. Each update takes
 * one of three paths: a message when the terminal is too small, a whole picture, or characters, of
 * which only the changed cells are sent. The paths share m_shown, the record of what the terminal
 * holds, so the returned text must be written whole and in order before the next update.
 */
#include "platform/terminal/terminal_frame.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/picture_layout.h"
#include "platform/screen_text_cells.h"
#include "text/cp437.h"

namespace numerov {
namespace {

constexpr int columns = ScreenModel::text_columns;
constexpr int rows = ScreenModel::text_rows;
constexpr int sixel_band_px = 6;

// Cursor to a cell, both from 1.
std::string cursor_to(int row, int column) {
    return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

bool fits_text(const TerminalSize& size) { return size.columns >= columns && size.rows >= rows; }

}  // namespace

std::string too_small_message(const TerminalSize& size) {
    return "numerov needs a terminal of at least 80 x 25 characters; this one has " +
           std::to_string(size.columns) + " x " + std::to_string(size.rows);
}

std::string TerminalFrame::update(const ScreenModel& screen, const TerminalSize& size) {
    // An empty m_shown means the first frame, or one after the too-small message; either way the
    // terminal is cleared first.
    const bool redraw = m_shown.empty() || size != m_shown_size;
    std::string out;
    if (redraw) out += "\x1b[0m\x1b[2J";
    m_shown_size = size;
    if (!fits_text(size)) {
        m_shown.clear();
        std::string message = too_small_message(size);
        if (static_cast<int>(message.size()) > size.columns) message.resize(static_cast<std::size_t>(std::max(size.columns, 0)));
        // The message is ASCII, so its bytes count columns. At 100 x 20 it is 78 long and starts
        // at column (100 - 78) / 2 + 1 = 12, row 10; at 40 columns it is cut to 40 and starts at
        // column 1.
        const int column = std::max(1, (size.columns - static_cast<int>(message.size())) / 2 + 1);
        out += "\x1b[?25l" + cursor_to(std::max(1, (size.rows + 1) / 2), column) + message;
        // Kept empty so that the first frame that fits redraws everything.
        m_shown_size = {};
        return out;
    }
    if (shows_picture(size)) return out + picture(screen, size);
    return out + characters(screen, redraw);
}

std::string TerminalFrame::characters(const ScreenModel& screen, bool redraw) {
    const ScreenCells cells = read_screen_cells(screen);
    const auto& palette = screen.palette();
    const bool any_graphics = std::any_of(cells.begin(), cells.end(), [](const ScreenCell& c) { return !c.is_text; });
    // Block characters are worked out only when some cell is graphics; the loop below reads blocks
    // only for such cells, by the same index.
    const std::vector<BlockCell> blocks = any_graphics ? block_cells(screen) : std::vector<BlockCell>{};

    std::vector<ShownCell> now(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].is_text) {
            now[i] = {unicode_of_cp437(cells[i].code), palette[cells[i].foreground], palette[0]};
        } else {
            now[i] = {blocks[i].character, blocks[i].foreground, blocks[i].background};
        }
    }
    // After a picture m_shown holds a single cell, so there is nothing to compare with and every
    // cell is sent.
    if (m_shown.size() != now.size()) redraw = true;

    std::string out = "\x1b[?25l";
    int next_row = -1, next_column = -1;
    std::optional<std::pair<Rgb, Rgb>> colours;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::size_t i = static_cast<std::size_t>(row * columns + column);
            if (!redraw && now[i] == m_shown[i]) continue;
            // Writing a character moves the cursor one to the right, so a run of changed cells
            // needs one move. A new row gets its own move, which avoids relying on the terminal to
            // wrap after column 80.
            if (row != next_row || column != next_column) out += cursor_to(row + 1, column + 1);
            // Colours are sent only when they differ from the last cell written; the leading 0
            // resets other attributes.
            if (!colours || colours->first != now[i].foreground || colours->second != now[i].background) {
                out += "\x1b[0;" + sgr_colour(m_abilities.colours, now[i].foreground, false) + ';' +
                       sgr_colour(m_abilities.colours, now[i].background, true) + 'm';
                colours = std::pair{now[i].foreground, now[i].background};
            }
            append_utf8(out, now[i].character);
            next_row = row;
            next_column = column + 1;
        }
    }
    m_shown = std::move(now);
    const TextCursor cursor = screen.text_cursor();
    // The screen's cursor already counts from 1, unlike the loop's row and column. A cursor past
    // the last column is held at 80.
    out += "\x1b[0m" + cursor_to(cursor.row, std::min(cursor.column, columns)) + "\x1b[?25h";
    return out;
}

std::string TerminalFrame::picture(const ScreenModel& screen, const TerminalSize& size) {
    m_shown.assign(1, ShownCell{});  // something is shown: the next update is not a first one
    const int cell_width = size.width_px / size.columns;
    const int cell_height = size.height_px / size.rows;
    // Worked from whole cells: 80 x 25 cells of 10 x 20 pixels give 800 x 500, where the 4:3
    // picture is 666 x 500. That is cut to 66 columns, 660 pixels, and 25 rows; for sixels the
    // height drops to 498, the nearest multiple of 6 below. The picture then starts at column (80
    // - 66) / 2 + 1 = 8, row 1.
    const PictureLayout layout = layout_picture(size.columns * cell_width, size.rows * cell_height);
    const int picture_columns = std::max(1, layout.width_px / cell_width);
    const int picture_rows = std::max(1, layout.height_px / cell_height);
    const int width = picture_columns * cell_width;
    // Sixels are drawn in bands of 6 pixel rows, and libchafa cuts a sixel
    // picture down to whole bands, rescaling (and so blurring) whatever it is
    // given to that height: the screen is scaled to that height here, so that
    // it is copied as it is. The few rows left of the last cell stay blank.
    const int whole_cells_height = picture_rows * cell_height;
    const int height = m_abilities.pictures == PictureProtocol::Sixel && whole_cells_height >= sixel_band_px
                           ? whole_cells_height / sixel_band_px * sixel_band_px
                           : whole_cells_height;
    const auto rgba = scaled_rgba(screen, width, height);
    const int left = (size.columns - picture_columns) / 2 + 1;
    const int top = (size.rows - picture_rows) / 2 + 1;
    // The cursor stays hidden over a picture; the characters path shows it again.
    return "\x1b[?25l" + cursor_to(top, left) +
           picture_sequence(rgba, width, height, picture_columns, picture_rows, cell_width, cell_height,
                            m_abilities.pictures);
}

}  // namespace numerov
