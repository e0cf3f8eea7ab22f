/*
 * Builds the bytes of one frame and leaves sending them to the caller. Each update chooses a
 * picture if one can be placed, else a message if the terminal is too small, else characters. What
 * was shown last is kept between calls: characters are compared with it cell by cell, while a
 * picture is sent whole each time.
 */
#include "consoles/terminal/terminal_frame.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "pictures/screen_text_cells.h"
#include "text/cp437.h"

namespace numerov {
namespace {

constexpr int columns = ScreenModel::text_columns;
constexpr int rows = ScreenModel::text_rows;

// Cursor to a cell, both from 1.
std::string cursor_to(int row, int column) {
    return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

}  // namespace

std::optional<PicturePlacement> TerminalFrame::picture_placement(const TerminalSize& size) const {
    if (m_abilities.pictures == PictureProtocol::None) return std::nullopt;
    return place_picture(size, m_abilities.graphic_limit, m_abilities.pictures == PictureProtocol::Sixel);
}

std::string TerminalFrame::update(const ScreenModel& screen, const TerminalSize& size) {
    const bool redraw = m_shown.empty() || size != m_shown_size;
    std::string out;
    // Attributes are reset before the erase because many terminals fill erased cells with the
    // current background colour.
    if (redraw) out += "\x1b[0m\x1b[2J";
    m_shown_size = size;
    if (const auto placement = picture_placement(size)) return out + picture(screen, *placement);
    if (!fits_characters(size)) {
        m_shown.clear();
        const std::string message = too_small_message(size);
        // Centres the message: 20 bytes on 60 columns start at column 21, leaving 20 on each side.
        // A message wider than the terminal starts at column 1.
        const int column = std::max(1, (size.columns - static_cast<int>(message.size())) / 2 + 1);
        out += "\x1b[?25l" + cursor_to(std::max(1, (size.rows + 1) / 2), column) + message;
        // Kept empty so that the first frame that fits redraws everything.
        m_shown_size = {};
        return out;
    }
    return out + characters(screen, size, redraw);
}

std::string TerminalFrame::characters(const ScreenModel& screen, const TerminalSize& size, bool redraw) {
    const ScreenCells cells = read_screen_cells(screen);
    const auto& palette = screen.palette();
    // The blocks are worked out only if some cell holds graphics. Only such cells read them below,
    // so the empty vector is never indexed.
    const bool any_graphics = std::any_of(cells.begin(), cells.end(), [](const ScreenCell& c) { return !c.is_text; });
    const std::vector<BlockCell> blocks = any_graphics ? block_cells(screen) : std::vector<BlockCell>{};

    std::vector<ShownCell> now(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].is_text) {
            now[i] = {unicode_of_cp437(cells[i].code), palette[cells[i].foreground], palette[0]};
        } else {
            now[i] = {blocks[i].character, blocks[i].foreground, blocks[i].background};
        }
    }
    const TextCursor cursor = screen.text_cursor();
    const int first_row =
        m_waiting_after_plot ? first_shown_row_waiting(size.rows) : first_shown_row(size.rows, cursor.row);
    // A picture frame leaves one entry in m_shown, so the sizes differ and every cell in view is
    // written. A new first row moves all rows on the terminal, which makes the comparison by cell
    // useless.
    if (m_shown.size() != now.size() || first_row != m_shown_first_row) redraw = true;
    m_shown_first_row = first_row;
    // Counts from 1 as a row, which makes it the exclusive end for the loop's row from 0: first
    // row 3 on a 20-row terminal gives at most 22, so indexes 2 to 21.
    const int last_row = std::min(rows, first_row - 1 + size.rows);

    std::string out = "\x1b[?25l";
    // No cell is at -1, so the first cell written always gets a cursor move.
    int next_row = -1, next_column = -1;
    std::optional<std::pair<Rgb, Rgb>> colours;
    for (int row = first_row - 1; row < last_row; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::size_t i = static_cast<std::size_t>(row * columns + column);
            if (!redraw && now[i] == m_shown[i]) continue;
            // Neighbouring changed cells need no move, as printing advances the cursor. After the
            // last column next_column matches no cell, so a new row always gets a move and nothing
            // depends on the terminal's wrapping. Index 5 with first row 3 goes to terminal row 4.
            if (row != next_row || column != next_column) out += cursor_to(row + 2 - first_row, column + 1);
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
    // Rows out of view are stored too, though not sent. They come into view only with a new first
    // row or size, and either forces a redraw.
    m_shown = std::move(now);
    out += "\x1b[0m";
    // A cursor out of the view stays hidden.
    if (cursor.row >= first_row && cursor.row <= last_row) {
        out += cursor_to(cursor.row + 1 - first_row, std::min(cursor.column, columns)) + "\x1b[?25h";
    }
    return out;
}

std::string TerminalFrame::picture(const ScreenModel& screen, const PicturePlacement& placement) {
    m_shown.assign(1, ShownCell{});  // something is shown: the next update is not a first one
    const std::string start = "\x1b[?25l" + cursor_to(placement.top_row, placement.left_column);
    if (m_abilities.pictures == PictureProtocol::Sixel) {
        return start + sixel_picture(screen, placement.width_px, placement.height_px);
    }
    // Sixel has returned above, and for None picture_placement() gives no placement, so neither
    // gets here.
    const auto rgba = scaled_rgba(screen, placement.width_px, placement.height_px);
    return start + picture_sequence(rgba, placement.width_px, placement.height_px, placement.columns, placement.rows,
                                    placement.cell_width_px, placement.cell_height_px, m_abilities.pictures);
}

}  // namespace numerov
