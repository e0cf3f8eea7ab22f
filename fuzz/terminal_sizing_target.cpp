// The terminal's sizing rules under any cell and pixel sizes and any graphic
// limit, as terminals may report them, against what a frame needs of them:
// a picture only from pixels that make sense (at least one pixel a cell,
// at most the largest believed), inside the text area and the graphic limit,
// never on the last row, whole cells, whole bands for sixels, no larger than
// the largest picture (the frame allocates its RGBA); the cursor's row always
// among the rows shown; the too-small line within the width. The bytes after
// the sizes are read as the terminal's replies.
//
// Input: columns, rows (2 bytes each), width, height, graphic limit width,
// height (4 bytes each, signed), a flags byte (bit 0: sixels), the reply.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "consoles/terminal/terminal_sizing.h"
#include "report.h"

namespace {

using numerov::PicturePlacement;
using numerov::PixelSize;
using numerov::TerminalSize;

std::string describe(const TerminalSize& size, PixelSize limit, bool sixel) {
    return std::to_string(size.columns) + " x " + std::to_string(size.rows) + " cells, " +
           std::to_string(size.width_px) + " x " + std::to_string(size.height_px) + " px, limit " +
           std::to_string(limit.width) + " x " + std::to_string(limit.height) + (sixel ? ", sixel" : ", kitty");
}

std::string describe(const PicturePlacement& p) {
    return "at row " + std::to_string(p.top_row) + " column " + std::to_string(p.left_column) + ", " +
           std::to_string(p.columns) + " x " + std::to_string(p.rows) + " cells of " +
           std::to_string(p.cell_width_px) + " x " + std::to_string(p.cell_height_px) + ", " +
           std::to_string(p.width_px) + " x " + std::to_string(p.height_px) + " px";
}

template <typename T>
T take(const std::uint8_t*& data, std::size_t& size) {
    T value{};
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    return value;
}

void check_placement(const TerminalSize& size, PixelSize limit, bool sixel, std::string_view input) {
    const auto placement = numerov::place_picture(size, limit, sixel);
    const bool believed = size.columns > 0 && size.rows > 0 && size.width_px >= size.columns &&
                          size.height_px >= size.rows && size.width_px <= 16384 && size.height_px <= 16384;
    if (numerov::plausible_pixels(size) != believed) {
        fuzzing::disagreement("terminal sizing: plausible pixels", input, describe(size, limit, sixel),
                              believed ? "believed" : "not believed");
    }
    if (!placement) return;
    const PicturePlacement& p = *placement;
    auto wrong = [&](const char* rule) {
        fuzzing::disagreement(std::string("terminal sizing: ") + rule, input, describe(p), describe(size, limit, sixel));
    };
    if (!believed) wrong("a picture from pixels that make no sense");
    if (p.cell_width_px != size.width_px / size.columns || p.cell_height_px != size.height_px / size.rows) {
        wrong("cell size");
    }
    if (p.columns < 1 || p.rows < 1 || p.left_column < 1 || p.top_row < 1) wrong("empty or off the screen");
    if (p.left_column - 1 + p.columns > size.columns) wrong("past the right edge");
    // The last row stays clear, so that the terminal never scrolls.
    if (p.top_row - 1 + p.rows > size.rows - 1) wrong("reaches the last row");
    if (p.width_px != p.columns * p.cell_width_px) wrong("not whole cells wide");
    if (p.height_px > p.rows * p.cell_height_px || p.height_px <= p.rows * p.cell_height_px - 6) {
        wrong("height not within its rows");
    }
    if (sixel && p.height_px % 6 != 0) wrong("not whole sixel bands");
    if (!sixel && p.height_px != p.rows * p.cell_height_px) wrong("not whole cells high");
    const int limit_width = std::min(std::max(limit.width, 0), numerov::max_graphic_px);
    const int limit_height = std::min(std::max(limit.height, 0), numerov::max_graphic_px);
    if (p.width_px > limit_width || p.height_px > limit_height) wrong("beyond the graphic limit");
    if (p.width_px < numerov::smallest_picture.width || p.height_px < numerov::smallest_picture.height) {
        wrong("smaller than the smallest picture");
    }
    // Centred by whole cells, the odd cell going right or down.
    if (p.left_column != (size.columns - p.columns) / 2 + 1 || p.top_row != (size.rows - p.rows) / 2 + 1) {
        wrong("not centred");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    TerminalSize terminal;
    terminal.columns = take<std::uint16_t>(data, size);
    terminal.rows = take<std::uint16_t>(data, size);
    terminal.width_px = take<std::int32_t>(data, size);
    terminal.height_px = take<std::int32_t>(data, size);
    PixelSize limit;
    limit.width = take<std::int32_t>(data, size);
    limit.height = take<std::int32_t>(data, size);
    const bool sixel = (take<std::uint8_t>(data, size) & 1) != 0;
    const std::string_view reply(reinterpret_cast<const char*>(data), size);

    check_placement(terminal, limit, sixel, input);

    if (numerov::fits_characters(terminal)) {
        for (int cursor_row = 1; cursor_row <= 25; ++cursor_row) {
            const int first = numerov::first_shown_row(terminal.rows, cursor_row);
            const int shown = std::min(terminal.rows, 25);
            if (first < 1 || first + shown - 1 > 25 || cursor_row < first || cursor_row > first + shown - 1) {
                fuzzing::disagreement("terminal sizing: the cursor's row not shown", input,
                                      "first row " + std::to_string(first),
                                      "row " + std::to_string(cursor_row) + " among " + std::to_string(shown));
            }
        }
        // Waiting after the density plot: the view ends with the last row.
        const int waiting_first = numerov::first_shown_row_waiting(terminal.rows);
        if (waiting_first < 1 || waiting_first + std::min(terminal.rows, 25) - 1 != 25) {
            fuzzing::disagreement("terminal sizing: the last row not shown while waiting", input,
                                  "first row " + std::to_string(waiting_first), std::to_string(terminal.rows) + " rows");
        }
    } else {
        const std::string message = numerov::too_small_message(terminal);
        if (message.size() > static_cast<std::size_t>(std::max(terminal.columns, 0))) {
            fuzzing::disagreement("terminal sizing: the too-small line is wider than the terminal", input, message,
                                  std::to_string(terminal.columns) + " columns");
        }
    }

    // Replies: a size only from digits, 1 to 999999 each way; then placed
    // as a terminal's pixels would be.
    for (const auto parsed : {numerov::pixel_size_of(reply), numerov::graphic_limit_of(reply)}) {
        if (!parsed) continue;
        if (parsed->width < 1 || parsed->width > 999999 || parsed->height < 1 || parsed->height > 999999) {
            fuzzing::disagreement("terminal sizing: a reply's size", input,
                                  std::to_string(parsed->width) + " x " + std::to_string(parsed->height),
                                  "1 to 999999 each way");
        }
        TerminalSize reported = terminal;
        reported.width_px = parsed->width;
        reported.height_px = parsed->height;
        check_placement(reported, limit, sixel, input);
        check_placement(terminal, *parsed, sixel, input);
    }
    return 0;
}
