#pragma once
// The one graphics screen: 640 x 200 pixels of colour numbers shown through a
// 16-entry palette, with an 80 x 25 grid of 8 x 8 text cells drawn into the
// same pixels, and the state of the drawing on it (screen/drawing.h). It
// lives in memory; the platform shows it.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/drawing_state.h"
#include "screen/palette.h"
#include "screen/pixel_span.h"

namespace numerov {

// Where the answer cursor's mark is drawn, and how: the glyph it was drawn
// with (full or lower half block) in colour `ink`, by exclusive-or.
struct CursorMark {
    int row = 1;
    int column = 1;
    std::uint8_t glyph = 219;
    std::uint8_t ink = 1;
    friend bool operator==(const CursorMark&, const CursorMark&) = default;
};

struct TextCursor {
    int row = 1;     // 1 ... 25
    int column = 1;  // 1 ... 81; 81 means the row is full and the next character wraps
    friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

class ScreenModel {
public:
    static constexpr int width_px = screen_width_px;
    static constexpr int height_px = screen_height_px;
    static constexpr int cell_px = 8;
    static constexpr int text_columns = 80;
    static constexpr int text_rows = 25;
    static constexpr int scrolling_rows = 24;  // row 25 never scrolls
    static constexpr std::uint8_t full_block = 219;
    static constexpr std::uint8_t lower_half_block = 220;

    using Pixels = std::array<std::uint8_t, width_px * height_px>;

    ScreenModel() = default;

    // Selects the graphics mode: cleared, standard palette, no window, cursor
    // at row 1 column 1, pen at the centre.
    void open_graphics_screen();
    // Back to the starting display: the graphics are gone.
    void restore_display();
    bool graphics_active() const { return m_graphics_active; }

    // foreground_colour := foreground; palette entry 0 := standard colour `background`.
    void set_colours(int foreground, int background);
    int foreground_colour() const { return m_foreground; }
    const std::array<Rgb, 16>& palette() const { return m_palette; }

    std::uint8_t pixel(int x, int y) const { return m_pixels[index(x, y)]; }
    const Pixels& pixels() const { return m_pixels; }
    // Sets one pixel; colour numbers above 15 are drawn as 15. Points off the
    // screen are the caller's to skip.
    void set_pixel(int x, int y, int colour) {
        m_pixels[static_cast<std::size_t>(index(x, y))] = pixel_colour(colour);
        m_cells_stale = true;
        ++m_generation;
    }
    static bool on_screen(int x, int y) { return numerov::on_screen(x, y); }

    // The pixels for a drawing to write many of at once. The batch counts
    // one change of what the screen shows when it ends, however it ends (a
    // fault part way through too), if its pixels were taken: a count per
    // pixel, as set_pixel makes, would cost more than the pixel.
    class PixelBatch {
    public:
        explicit PixelBatch(ScreenModel& screen) : m_screen(screen) {}
        ~PixelBatch() {
            if (!m_taken) return;
            m_screen.m_cells_stale = true;
            ++m_screen.m_generation;
        }
        PixelBatch(const PixelBatch&) = delete;
        PixelBatch& operator=(const PixelBatch&) = delete;
        PixelSpan pixels() {
            m_taken = true;
            return PixelSpan(m_screen.m_pixels);
        }

    private:
        ScreenModel& m_screen;
        bool m_taken = false;
    };

    // Every pixel to colour 0, cursor home, pen to the centre; the window stays.
    void clear_screen();
    // Refuses a place off the 25 x 80 grid with "Illegal function call".
    void move_text_cursor(int row, int column);
    TextCursor text_cursor() const { return m_cursor; }

    // Draws the whole 8 x 8 cell at the cursor (glyph in the foreground colour,
    // the rest in colour 0) and advances, wrapping first from a full row.
    void put_char(std::uint8_t code);
    // put_char for each character in turn.
    void put_text(std::string_view codes);
    // Column 1 of the next row; on rows 24 and 25 the text area scrolls instead.
    void new_line();
    // Draws or removes the answer cursor mark with exclusive-or: the full block,
    // or the lower half block in insert mode. Nothing is drawn for a full row.
    void toggle_cursor_mark(bool insert_mode);
    // The mark on show: drawn and not yet removed, and no character written
    // over it since. None once the screen was cleared.
    std::optional<CursorMark> cursor_mark() const { return m_mark; }

    // The window and the pen of the drawing on this screen, kept here between
    // its operations; their rules are the drawing's.
    DrawingState& drawing_state() { return m_drawing_state; }
    const DrawingState& drawing_state() const { return m_drawing_state; }

    // Counts changes of what the screen shows, so that a display can tell
    // whether it has anything new to present.
    std::uint64_t generation() const { return m_generation; }

    // The colour a pixel is given for a colour number: above 15 is 15.
    static std::uint8_t pixel_colour(int colour) {
        return static_cast<std::uint8_t>(colour < 0 ? 0 : colour > 15 ? 15 : colour);
    }

private:
    static int index(int x, int y) { return static_cast<int>(pixel_index(x, y)); }
    void scroll_text_area();
    // The glyph into a cell.
    void draw_cell(int row, int column, std::uint8_t code);

    // What put_char last drew in each cell (1 << 16 | foreground << 8 | code),
    // or 0 once anything else may have touched the cell: a character drawn
    // again in the same colour over itself changes no pixel and is skipped,
    // which spares the progress counter most of its digits.
    void forget_cells();
    std::uint32_t& cell_record(int row, int column) {
        return m_cells[static_cast<std::size_t>((row - 1) * text_columns + (column - 1))];
    }

    Pixels m_pixels{};
    std::array<std::uint32_t, text_columns * text_rows> m_cells{};
    bool m_cells_stale = false;  // some pixel changed since the records were made
    std::array<Rgb, 16> m_palette = standard_colours;
    int m_foreground = 1;
    TextCursor m_cursor;
    DrawingState m_drawing_state;
    std::optional<CursorMark> m_mark;
    bool m_graphics_active = false;
    std::uint64_t m_generation = 0;
};

}  // namespace numerov
