/*
 * Works out where and how large the screen's picture goes in a terminal, which text rows a small
 * terminal shows, and what to say when it is too small. The two reply parsers turn sequences that
 * the key decoder sets apart as replies into pixel sizes, the form in which the placement takes
 * its graphic limit. Nothing is kept between calls: each result depends on the arguments and
 * constants alone.
 */
#include "consoles/terminal/terminal_sizing.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "pictures/picture_layout.h"

namespace numerov {
namespace {

constexpr int screen_rows = 25;
constexpr int sixel_band_px = 6;

// A whole number of at most 6 digits, 0 for anything else.
int whole_number(std::string_view digits) {
    // Six digits stop at 999999, so the sum cannot overflow an int. A real 0 looks the same as a
    // bad number, so the callers turn away 0 as well.
    if (digits.empty() || digits.size() > 6) return 0;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The parameters between `prefix` and the final byte, split at ';'; none
// unless there are exactly N.
template <std::size_t N>
std::optional<std::array<std::string_view, N>> parameters_of(std::string_view reply, std::string_view prefix,
                                                             char final_byte) {
    // At least one byte must follow the prefix, or the length taken below would wrap around.
    if (!reply.starts_with(prefix) || reply.size() <= prefix.size() || reply.back() != final_byte) return std::nullopt;
    std::string_view rest = reply.substr(prefix.size(), reply.size() - prefix.size() - 1);
    std::array<std::string_view, N> parts{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t end = rest.find(';');
        // A ';' must follow each part but the last: with N = 2, "600;800" passes, while "600" and
        // "600;800;1" fail. Empty parts pass here and become 0 in whole_number. The parts are
        // views into the reply, which must outlive them.
        if ((end == std::string_view::npos) != (i + 1 == N)) return std::nullopt;
        parts[i] = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return parts;
}

std::string sizes(int columns, int rows) { return std::to_string(columns) + " x " + std::to_string(rows); }

}  // namespace

// At least one pixel per column and row keeps the cell sizes that place_picture divides by from
// being 0.
bool plausible_pixels(const TerminalSize& size) {
    return size.columns > 0 && size.rows > 0 && size.width_px >= size.columns && size.height_px >= size.rows &&
           size.width_px <= max_area_px && size.height_px <= max_area_px;
}

std::optional<PicturePlacement> place_picture(const TerminalSize& size, PixelSize graphic_limit, bool sixel) {
    if (!plausible_pixels(size) || size.rows < 2) return std::nullopt;
    PicturePlacement placement;
    placement.cell_width_px = size.width_px / size.columns;
    placement.cell_height_px = size.height_px / size.rows;
    const int limit_width = std::clamp(graphic_limit.width, 0, max_graphic_px);
    const int limit_height = std::clamp(graphic_limit.height, 0, max_graphic_px);
    // Both at most max_area_px, so 4 times either stays well inside an int.
    const int area_width = std::min(size.columns * placement.cell_width_px, limit_width);
    // One text row is held back from the picture's height, hence the demand for two rows above: 25
    // rows of 20 pixels offer 480, not 500.
    const int area_height = std::min((size.rows - 1) * placement.cell_height_px, limit_height);
    const PictureLayout layout = layout_picture(area_width, area_height);
    // Rounded down to whole cells: a layout 645 pixels wide on 10-pixel cells takes 64 columns,
    // 640 pixels.
    placement.columns = layout.width_px / placement.cell_width_px;
    placement.rows = layout.height_px / placement.cell_height_px;
    placement.width_px = placement.columns * placement.cell_width_px;
    // Sixels are drawn in bands of 6 pixel rows, and libchafa cuts a sixel
    // picture down to whole bands, rescaling (and so blurring) whatever it is
    // given to that height: the picture is made that height, so that it is
    // copied as it is. The few rows left of the last cell stay blank.
    const int whole_cells_height = placement.rows * placement.cell_height_px;
    // 23 rows of 19 pixels are 437 pixels, which become 72 bands, 432 pixels.
    placement.height_px = sixel ? whole_cells_height / sixel_band_px * sixel_band_px : whole_cells_height;
    // Tested last, since rounding to cells and bands may have taken the size below the minimum.
    if (placement.width_px < smallest_picture.width || placement.height_px < smallest_picture.height) {
        return std::nullopt;
    }
    // Counted from 1; an odd cell left over falls to the right or below.
    placement.left_column = (size.columns - placement.columns) / 2 + 1;
    placement.top_row = (size.rows - placement.rows) / 2 + 1;
    return placement;
}

// The cursor's row becomes the last one shown, as far as the screen's ends allow: with 10 rows,
// cursor row 12 gives 3, row 5 gives 1 and row 25 gives 16.
int first_shown_row(int rows, int cursor_row) {
    const int shown = std::min(rows, screen_rows);
    return std::clamp(cursor_row - shown + 1, 1, screen_rows - shown + 1);
}

// The bottom rows, wherever the cursor is: 10 rows start at 16.
int first_shown_row_waiting(int rows) { return screen_rows - std::clamp(rows, 1, screen_rows) + 1; }

std::string too_small_message(const TerminalSize& size) {
    const std::string needed = sizes(character_columns, character_rows);
    const std::string has = sizes(size.columns, size.rows);
    const std::string forms[] = {
        "numerov needs a terminal of at least " + needed + " characters; this one has " + has,
        "numerov needs at least " + needed + "; this one has " + has,
        "numerov needs " + needed + "; has " + has,
        "needs " + needed + ", has " + has,
        std::to_string(character_columns) + "x" + std::to_string(character_rows) + " > " +
            std::to_string(size.columns) + "x" + std::to_string(size.rows),
    };
    // A negative count would turn into a huge width in the cast.
    const std::size_t width = static_cast<std::size_t>(std::max(size.columns, 0));
    for (const std::string& form : forms) {
        if (form.size() <= width) return form;
    }
    // Not even the shortest form fits, so it is cut; no columns give an empty text.
    return forms[std::size(forms) - 1].substr(0, width);
}

std::optional<PixelSize> pixel_size_of(std::string_view reply) {
    const auto parts = parameters_of<2>(reply, "\x1b[4;", 't');
    if (!parts) return std::nullopt;
    // Height comes first in this reply: ESC [ 4 ; 600 ; 800 t is 800 wide and 600 high.
    const int height = whole_number((*parts)[0]);
    const int width = whole_number((*parts)[1]);
    if (width <= 0 || height <= 0) return std::nullopt;
    return PixelSize{width, height};
}

std::optional<PixelSize> graphic_limit_of(std::string_view reply) {
    const auto parts = parameters_of<3>(reply, "\x1b[?2;", 'S');
    // The first parameter is the status, 0 for success; here the width comes before the height.
    if (!parts || (*parts)[0] != "0") return std::nullopt;
    const int width = whole_number((*parts)[1]);
    const int height = whole_number((*parts)[2]);
    if (width <= 0 || height <= 0) return std::nullopt;
    return PixelSize{width, height};
}

}  // namespace numerov
