#pragma once
// The terminal's size as the program may trust it, and where the screen goes
// in it: the pure rules of the terminal console's frames, apart from the
// terminal and from libchafa, so that they can be checked (and fuzzed) on
// their own.
//
// Pixel sizes come from the terminal (TIOCGWINSZ, the answer to CSI 14 t)
// and are input like any other: a size gives pictures only when it has at
// least one pixel per cell each way and at most `max_area_px` each way.
//
// The picture is the largest 4:3 rectangle that fits in the text area less
// its last row and within the terminal's graphic limit, cut down to whole
// cells, centred by whole cells (the odd cell going right or down); a sixel
// picture's height is then cut down to whole bands of 6 pixel rows. The last
// row stays clear because a terminal that scrolls with its sixels (xterm,
// the VT340) scrolls the whole screen once a picture reaches the last row:
// the cursor is put on the row after the picture's last one (xterm's manual)
// or on that last row, and a graphics new line that reaches the bottom
// margin scrolls. A picture that ends at least one row above the last never
// scrolls under any of these rules.
//
// Without a picture the characters need 80 columns and 20 rows. A terminal
// of fewer rows than the screen's 25 shows the rows that hold the cursor
// (at 24 rows, rows 1-24, or 2-25 while the cursor is on row 25), so that
// the question being answered and the plot above it stay in view: tmux's
// pane under its status line (80 x 23) and GNU screen's with one are the
// common cases. While the program waits for a key after the density plot
// nothing is typed, and the view shows the screen's last rows instead: the
// plot's r axis and its ticks on row 25, which otherwise no view below 25
// rows would hold (the question that follows brings the cursor back into
// view). The smallest is 20 rows: the 14 rows of the first calculation's
// questions then stay in view under the banner, every row of the density
// plot is in one of its two views, and no view hides more than a fifth of
// the screen (of the radial plot, the lowest 5 of the 12 rows below its r
// axis on row 13, which only a negative lobe deeper than about 60 % of the
// peak reaches).
#include <optional>
#include <string>
#include <string_view>

namespace numerov {

struct TerminalSize {
    int columns = 0;
    int rows = 0;
    int width_px = 0;   // 0 when the terminal does not say
    int height_px = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Larger pixel sizes (either way) are not believed.
inline constexpr int max_area_px = 16384;
// The largest picture sent, whatever the terminal says it takes: 64 MB of RGBA.
inline constexpr int max_graphic_px = 4096;
// The graphic limit of a terminal that does not say its own: xterm's default.
inline constexpr PixelSize default_graphic_limit{1000, 1000};
// A picture smaller than the window's smallest is not shown; characters are.
inline constexpr PixelSize smallest_picture{160, 120};

// The fewest cells the characters need.
inline constexpr int character_columns = 80;
inline constexpr int character_rows = 20;

// Whether the size's pixels make sense for its cells (see above).
bool plausible_pixels(const TerminalSize& size);

struct PicturePlacement {
    int left_column = 1;  // from 1
    int top_row = 1;      // from 1
    int columns = 0;      // the cells it covers
    int rows = 0;
    int cell_width_px = 0;
    int cell_height_px = 0;
    int width_px = 0;     // the picture sent
    int height_px = 0;
    friend bool operator==(const PicturePlacement&, const PicturePlacement&) = default;
};

// Where the picture goes, or none when the size gives no picture: pixels
// that make no sense, or a picture smaller than `smallest_picture`. A
// `graphic_limit` beyond `max_graphic_px` is taken as that.
std::optional<PicturePlacement> place_picture(const TerminalSize& size, PixelSize graphic_limit, bool sixel);

// Whether the characters fit.
constexpr bool fits_characters(const TerminalSize& size) {
    return size.columns >= character_columns && size.rows >= character_rows;
}

// The first of the screen's 25 rows (from 1) shown on a terminal of `rows`
// rows while the cursor is on `cursor_row`.
int first_shown_row(int rows, int cursor_row);
// The same while the program waits for a key after the density plot: the
// view that ends with the screen's last row.
int first_shown_row_waiting(int rows);

// The line shown, centred, while the terminal is too small, fitted to its
// width: the whole sentence where it fits, shorter forms of it otherwise,
// and the shortest cut to the width.
std::string too_small_message(const TerminalSize& size);

// The text area's size from the answer to CSI 14 t (ESC [ 4 ; height ; width t);
// none for another reply or a size of 0.
std::optional<PixelSize> pixel_size_of(std::string_view reply);
// The graphic limit from the answer to XTSMGRAPHICS's geometry query
// (ESC [ ? 2 ; 0 ; width ; height S); none for another reply, a failure
// status or a size of 0.
std::optional<PixelSize> graphic_limit_of(std::string_view reply);

}  // namespace numerov
