/*
 * Keeps the screen as one array of colour numbers and draws text into it cell by cell. put_char
 * goes through put_text, which cuts text into runs that fit a row, wraps with new_line and has
 * draw_cell write the cells whose record differs. Those records are true only while put_text alone
 * changes pixels, so other changes reset them or mark them stale. Changes of pixels or palette
 * also advance the generation count.
 */
#include "screen/screen_model.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/fault.h"
#include "screen/font.h"

namespace numerov {

// clear_screen leaves palette and window alone, so both are reset here; the foreground number
// carries over.
void ScreenModel::open_graphics_screen() {
    m_graphics_active = true;
    m_palette = standard_colours;
    m_drawing_state.window = WorldWindow{};
    clear_screen();
}

// A drawn record has bit 16 set, so 0 matches none and the next character in each cell is drawn.
void ScreenModel::forget_cells() {
    m_cells.fill(0);
    m_cells_stale = false;
}

void ScreenModel::restore_display() {
    m_graphics_active = false;
    m_pixels.fill(0);
    forget_cells();
    m_palette = standard_colours;
    ++m_generation;
}

void ScreenModel::set_colours(int foreground, int background) {
    m_foreground = foreground;
    // The mask keeps the entry within 0 to 15: background 17 picks 17 & 15 = 1. No pixel changes,
    // but those of colour 0 look different, so the change is counted.
    m_palette[0] = standard_colours[static_cast<std::size_t>(background & 15)];
    ++m_generation;
}

void ScreenModel::clear_screen() {
    m_pixels.fill(0);
    forget_cells();
    m_cursor = TextCursor{};
    m_drawing_state.pen = DrawingState::screen_centre;
    m_drawing_state.pen_world.reset();
    ++m_generation;
}

void ScreenModel::move_text_cursor(int row, int column) {
    // Column 81, where put_text leaves the cursor after a full row, is refused here; a refusal
    // leaves the cursor where it was.
    if (row < 1 || row > text_rows || column < 1 || column > text_columns) {
        throw Fault(message::illegal_function_call);
    }
    m_cursor = TextCursor{row, column};
}

namespace {

// For each glyph row byte, the eight pixels as bytes of 0xFF (lit) or 0, so
// that a character row is one masked eight-byte store: the progress counter
// writes hundreds of characters per calculation.
constexpr std::array<std::uint64_t, 256> row_masks = [] {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        std::uint64_t mask = 0;
        for (unsigned dx = 0; dx < 8; ++dx) {
            // Bit 7 is the leftmost pixel and goes to the lowest byte: 0x81 gives
            // 0xFF000000000000FF.
            if ((bits >> (7 - dx)) & 1U) mask |= std::uint64_t{0xFF} << (8 * dx);
        }
        masks[bits] = mask;
    }
    return masks;
}();

static_assert(std::endian::native == std::endian::little, "row masks put pixel 0 in the lowest byte");

}  // namespace

void ScreenModel::put_char(std::uint8_t code) {
    const char text[1] = {static_cast<char>(code)};
    put_text(std::string_view(text, 1));
}

void ScreenModel::put_text(std::string_view codes) {
    // Nothing below makes a pixel change that the records miss.
    if (m_cells_stale) forget_cells();
    const std::uint32_t colour_bits = std::uint32_t{1} << 16 | std::uint32_t{static_cast<std::uint8_t>(m_foreground)} << 8;
    const char* next = codes.data();
    std::size_t left = codes.size();
    while (left != 0) {
        if (m_cursor.column > text_columns) new_line();
        // The characters that fit on the cursor's row, in one run.
        const int row = m_cursor.row;
        const int column = m_cursor.column;
        // From column 79, five characters give a run of 81 - 79 = 2; the cursor then stands at 81
        // and the next pass wraps before the other three. Text that just fills the row leaves the
        // wrap pending.
        const std::size_t run = std::min(left, static_cast<std::size_t>(text_columns + 1 - column));
        std::uint32_t* const records = &cell_record(row, column);
        for (std::size_t k = 0; k < run; ++k) {
            const auto code = static_cast<std::uint8_t>(next[k]);
            const std::uint32_t drawn = colour_bits | code;
            if (records[k] != drawn) {
                records[k] = drawn;
                draw_cell(row, column + static_cast<int>(k), code);
            }
        }
        m_cursor.column = column + static_cast<int>(run);
        next += run;
        left -= run;
    }
}

void ScreenModel::draw_cell(int row, int column, std::uint8_t code) {
    const Glyph& glyph = glyph_of(code);
    const int left = (column - 1) * cell_px;
    const int top = (row - 1) * cell_px;
    // The product repeats the colour in all eight bytes: 2 gives 0x0202020202020202.
    const std::uint64_t ink = std::uint64_t{0x0101010101010101} * static_cast<std::uint8_t>(m_foreground);
    std::uint8_t* const first_row = &m_pixels[static_cast<std::size_t>(index(left, top))];
#pragma GCC unroll 8
    for (int dy = 0; dy < cell_px; ++dy) {
        const std::uint64_t pixels = row_masks[glyph[static_cast<std::size_t>(dy)]] & ink;
        std::memcpy(first_row + dy * width_px, &pixels, sizeof pixels);
    }
    ++m_generation;
}

void ScreenModel::new_line() {
    if (m_cursor.row >= scrolling_rows) {
        scroll_text_area();
        m_cursor.row = scrolling_rows;
    } else {
        ++m_cursor.row;
    }
    m_cursor.column = 1;
}

void ScreenModel::scroll_text_area() {
    constexpr int area_rows_px = scrolling_rows * cell_px;
    // Pixel rows 8 to 191 move up to 0 to 183, then 184 to 191 are blanked; text row 25, from 192
    // on, stays. The target starts before the source, so a forward copy handles the overlap.
    std::copy(m_pixels.begin() + index(0, cell_px), m_pixels.begin() + index(0, area_rows_px),
              m_pixels.begin());
    std::fill(m_pixels.begin() + index(0, area_rows_px - cell_px),
              m_pixels.begin() + index(0, area_rows_px), std::uint8_t{0});
    forget_cells();
    ++m_generation;
}

void ScreenModel::toggle_cursor_mark(bool insert_mode) {
    if (m_cursor.column > text_columns) return;
    const Glyph& mark = glyph_of(insert_mode ? lower_half_block : full_block);
    const int left = (m_cursor.column - 1) * cell_px;
    const int top = (m_cursor.row - 1) * cell_px;
    const auto ink = static_cast<std::uint8_t>(m_foreground);
    // The mark alters pixels behind the record, so the next character here must be drawn even if
    // it is the same one.
    cell_record(m_cursor.row, m_cursor.column) = 0;
    for (int dy = 0; dy < cell_px; ++dy) {
        for (int dx = 0; dx < cell_px; ++dx) {
            if ((mark[static_cast<std::size_t>(dy)] >> (7 - dx)) & 1U) {
                m_pixels[index(left + dx, top + dy)] ^= ink;
            }
        }
    }
    ++m_generation;
}

}  // namespace numerov
