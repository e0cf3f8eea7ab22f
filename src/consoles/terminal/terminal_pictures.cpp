/*
 * Turns the screen's pixels into terminal output in three ways. `block_cells` lets chafa match a
 * character to each text cell, then replaces a match that would hide lit pixels with braille;
 * `sixel_picture` writes sixels itself from the colour numbers; `picture_sequence` has chafa
 * encode RGBA bytes such as those of `scaled_rgba`. Both scalers pick source pixels with
 * `source_pixel` and blend nothing, so only palette colours appear in their output. The canvases,
 * configurations and symbol maps live for one call, so no picture depends on an earlier one.
 */
#include "consoles/terminal/terminal_pictures.h"

#include <chafa.h>

#include <algorithm>
#include <memory>

#include "pictures/picture_layout.h"

namespace numerov {
namespace {

// Chafa's objects are reference counted; these deleters let a unique_ptr give back the reference
// that the creating call returned, on every way out of a function.
struct ConfigDeleter {
    void operator()(ChafaCanvasConfig* config) const { chafa_canvas_config_unref(config); }
};
struct CanvasDeleter {
    void operator()(ChafaCanvas* canvas) const { chafa_canvas_unref(canvas); }
};
struct SymbolMapDeleter {
    void operator()(ChafaSymbolMap* map) const { chafa_symbol_map_unref(map); }
};
struct TermInfoDeleter {
    void operator()(ChafaTermInfo* info) const { chafa_term_info_unref(info); }
};

Rgb rgb_of(gint packed) {
    // The colour is packed as 0xRRGGBB: 0x12AB34 gives red 0x12, green 0xAB and blue 0x34. The
    // masks drop whatever lies above the wanted byte.
    return Rgb{static_cast<std::uint8_t>(packed >> 16 & 0xFF), static_cast<std::uint8_t>(packed >> 8 & 0xFF),
               static_cast<std::uint8_t>(packed & 0xFF)};
}

// The sequences of a terminal that speaks the protocol, from chafa's own
// table. The protocol itself was found by asking the terminal; the name only
// picks the table entry with those sequences.
std::unique_ptr<ChafaTermInfo, TermInfoDeleter> term_info_for(PictureProtocol protocol) {
    // These are arrays, not pointers to literals, because the environment list takes non-const
    // strings. The list is made up here and ends in a null pointer, so the program's own TERM has
    // no say in the detection.
    char term[] = "TERM=xterm-256color";
    char sixel_term[] = "TERM=mlterm";
    char kitty_term[] = "TERM=xterm-kitty";
    gchar* envp[] = {protocol == PictureProtocol::Sixel   ? sixel_term
                     : protocol == PictureProtocol::Kitty ? kitty_term
                                                          : term,
                     nullptr};
    return std::unique_ptr<ChafaTermInfo, TermInfoDeleter>(chafa_term_db_detect(chafa_term_db_get_default(), envp));
}

// A cell of graphics drawn dot by dot in braille: a dot (4 x 2 pixels) is on
// where any of its pixels is lit, in the cell's commonest lit colour. Used
// where chafa's best match would hide a thin line (a one-pixel curve or tick
// that it rounds away to a blank), so that every lit cell stays visible.
BlockCell braille_cell(const ScreenModel& screen, int row, int column) {
    // Dot bits of U+2800 by dot row (0 ... 3) and dot column (0, 1).
    constexpr unsigned bits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    int counts[16] = {};
    unsigned dots = 0;
    for (int y = 0; y < ScreenModel::cell_px; ++y) {
        for (int x = 0; x < ScreenModel::cell_px; ++x) {
            const int colour = screen.pixel(column * ScreenModel::cell_px + x, row * ScreenModel::cell_px + y);
            if (colour == 0) continue;
            ++counts[colour];
            // The pixel at x = 5, y = 3 falls in dot row 1 and dot column 1, so it sets 0x10;
            // alone it would give U+2810.
            dots |= bits[y / 2][x / 4];
        }
    }
    // Colour 0 is never counted. The strict comparison below gives a tie to the lowest colour
    // number.
    int commonest = 1;
    for (int colour = 1; colour < 16; ++colour) {
        if (counts[colour] > counts[commonest]) commonest = colour;
    }
    return BlockCell{static_cast<char32_t>(0x2800 + dots), screen.palette()[static_cast<std::size_t>(commonest)],
                     screen.palette()[0]};
}

bool has_lit_pixel(const ScreenModel& screen, int row, int column) {
    for (int y = 0; y < ScreenModel::cell_px; ++y) {
        for (int x = 0; x < ScreenModel::cell_px; ++x) {
            if (screen.pixel(column * ScreenModel::cell_px + x, row * ScreenModel::cell_px + y) != 0) return true;
        }
    }
    return false;
}

// Whether the cell, as chafa would show it, shows nothing but colour 0.
bool looks_blank(const BlockCell& cell, Rgb background) {
    // A blank on another background is a filled area and does show, so the background must match
    // as well as the ink being absent.
    const bool no_ink = cell.character == U' ' || cell.character == 0x2800 || cell.foreground == background;
    return cell.background == background && no_ink;
}

}  // namespace

std::vector<unsigned char> scaled_rgba(const ScreenModel& screen, int width_px, int height_px) {
    // The factors are widened before multiplying, so the byte count is not worked out in int.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px) * 4);
    const auto& palette = screen.palette();
    std::size_t at = 0;
    for (int y = 0; y < height_px; ++y) {
        const int source_y = source_pixel(y, height_px, ScreenModel::height_px);
        for (int x = 0; x < width_px; ++x) {
            const Rgb colour = palette[screen.pixel(source_pixel(x, width_px, ScreenModel::width_px), source_y)];
            rgba[at++] = colour.red;
            rgba[at++] = colour.green;
            rgba[at++] = colour.blue;
            rgba[at++] = 255;
        }
    }
    return rgba;
}

std::vector<BlockCell> block_cells(const ScreenModel& screen) {
    constexpr int columns = ScreenModel::text_columns;
    constexpr int rows = ScreenModel::text_rows;
    const std::unique_ptr<ChafaSymbolMap, SymbolMapDeleter> symbols(chafa_symbol_map_new());
    chafa_symbol_map_add_by_tags(symbols.get(), static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK |
                                                                             CHAFA_SYMBOL_TAG_BRAILLE |
                                                                             CHAFA_SYMBOL_TAG_SPACE));
    const std::unique_ptr<ChafaCanvasConfig, ConfigDeleter> config(chafa_canvas_config_new());
    chafa_canvas_config_set_geometry(config.get(), columns, rows);
    // With the screen's own grid and cell size, and pixels that are not scaled, a canvas cell and
    // the text cell at the same row and column cover the same pixels; the check for hidden lines
    // below relies on that.
    chafa_canvas_config_set_cell_geometry(config.get(), ScreenModel::cell_px, ScreenModel::cell_px);
    chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
    // 1.0 is the top of chafa's range: the slowest but most careful matching.
    chafa_canvas_config_set_work_factor(config.get(), 1.0f);
    // A cell's two colours are colours of the screen, not their average.
    chafa_canvas_config_set_color_extractor(config.get(), CHAFA_COLOR_EXTRACTOR_MEDIAN);
    // The canvas takes its own copy of the configuration, so every setting has to be made before
    // this line.
    const std::unique_ptr<ChafaCanvas, CanvasDeleter> canvas(chafa_canvas_new(config.get()));
    const auto rgba = scaled_rgba(screen, ScreenModel::width_px, ScreenModel::height_px);
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), ScreenModel::width_px,
                                 ScreenModel::height_px, ScreenModel::width_px * 4);
    std::vector<BlockCell> cells(static_cast<std::size_t>(columns * rows));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            gint foreground = 0, background = 0;
            chafa_canvas_get_colors_at(canvas.get(), column, row, &foreground, &background);
            BlockCell& cell = cells[static_cast<std::size_t>(row * columns + column)];
            cell.character = chafa_canvas_get_char_at(canvas.get(), column, row);
            cell.foreground = rgb_of(foreground);
            cell.background = rgb_of(background);
            // The cheap test comes first, so the cell's pixels are scanned only when its match
            // looks empty. A cell that really is empty keeps chafa's result.
            if (looks_blank(cell, screen.palette()[0]) && has_lit_pixel(screen, row, column)) {
                cell = braille_cell(screen, row, column);
            }
        }
    }
    return cells;
}

std::string sixel_picture(const ScreenModel& screen, int width_px, int height_px) {
    constexpr int band_px = 6;
    const auto& palette = screen.palette();
    // The quoted part declares square pixels and the picture's size, so the terminal knows its
    // extent before the first band.
    std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width_px) + ';' + std::to_string(height_px);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Sixel colours run from 0 to 100; adding 127 rounds to the nearest: 170 gives 17127 / 255
        // = 67, and 255 gives exactly 100.
        auto percent = [](std::uint8_t value) { return std::to_string((value * 100 + 127) / 255); };
        out += '#' + std::to_string(i) + ";2;" + percent(palette[i].red) + ';' + percent(palette[i].green) + ';' +
               percent(palette[i].blue);
    }
    // The screen's colour of each picture pixel of one band, column by column.
    std::vector<unsigned char> band(static_cast<std::size_t>(width_px) * band_px);
    // The source column depends on x alone, so it is worked out once here and not again for every
    // row.
    std::vector<int> source_x(static_cast<std::size_t>(width_px));
    for (int x = 0; x < width_px; ++x) source_x[static_cast<std::size_t>(x)] = source_pixel(x, width_px, ScreenModel::width_px);
    for (int top = 0; top < height_px; top += band_px) {
        // The last band can be short: at a height of 400 it starts at row 396 and has 4 rows.
        const int band_rows = std::min(band_px, height_px - top);
        bool used[16] = {};
        for (int r = 0; r < band_rows; ++r) {
            const int source_y = source_pixel(top + r, height_px, ScreenModel::height_px);
            for (int x = 0; x < width_px; ++x) {
                // The mask keeps the number within the 16 entries of `used`.
                const int colour = screen.pixel(source_x[static_cast<std::size_t>(x)], source_y) & 15;
                band[static_cast<std::size_t>(x * band_px + r)] = static_cast<unsigned char>(colour);
                used[colour] = true;
            }
        }
        if (top > 0) out += '-';
        bool first_colour = true;
        // Colour 0 is drawn like the others, so dark areas cover what an earlier frame left there.
        for (int colour = 0; colour < 16; ++colour) {
            if (!used[colour]) continue;
            // `$` goes back to the left edge of the same band, so the colours are laid over each
            // other, each setting only its own pixels.
            if (!first_colour) out += '$';
            first_colour = false;
            out += '#' + std::to_string(colour);
            // Runs of the same sixel: "!n" and the sixel where it saves bytes.
            auto put_run = [&out](char sixel, int count) {
                // A count costs at least two bytes: `!3` and a sixel is as long as three sixels,
                // while a run of four saves one byte.
                if (count > 3) {
                    out += '!' + std::to_string(count) + sixel;
                } else {
                    out.append(static_cast<std::size_t>(count), sixel);
                }
            };
            // 0 is no sixel, so the first column always begins a run, and the zero count keeps
            // this placeholder from being written.
            char run_sixel = 0;
            int run = 0;
            for (int x = 0; x < width_px; ++x) {
                int bits = 0;
                // Stops at `band_rows` because in a short last band the remaining entries still
                // hold the band before; their bits stay 0.
                for (int r = 0; r < band_rows; ++r) {
                    if (band[static_cast<std::size_t>(x * band_px + r)] == colour) bits |= 1 << r;
                }
                // Six bits give the characters from `?` (none) to `~` (all six). Pixel rows 0 and
                // 2 set bits 1 and 4, and `?` + 5 is `D`.
                const char sixel = static_cast<char>('?' + bits);
                if (sixel == run_sixel) {
                    ++run;
                    continue;
                }
                if (run > 0) put_run(run_sixel, run);
                run_sixel = sixel;
                run = 1;
            }
            // Trailing blanks need not be sent.
            if (run > 0 && run_sixel != '?') put_run(run_sixel, run);
        }
    }
    return out + "\x1b\\";
}

// `rgba` must hold width_px * height_px * 4 bytes: chafa gets only a pointer and the sizes, so a
// shorter vector would be read past its end.
std::string picture_sequence(const std::vector<unsigned char>& rgba, int width_px, int height_px, int columns,
                             int rows, int cell_width_px, int cell_height_px, PictureProtocol protocol) {
    const std::unique_ptr<ChafaCanvasConfig, ConfigDeleter> config(chafa_canvas_config_new());
    chafa_canvas_config_set_geometry(config.get(), columns, rows);
    chafa_canvas_config_set_cell_geometry(config.get(), cell_width_px, cell_height_px);
    chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
    // Every protocol other than Kitty is encoded as sixels here, and `term_info_for` has to be
    // given the same protocol so that the terminal entry fits the pixel mode.
    chafa_canvas_config_set_pixel_mode(config.get(), protocol == PictureProtocol::Kitty ? CHAFA_PIXEL_MODE_KITTY
                                                                                       : CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
    const std::unique_ptr<ChafaCanvas, CanvasDeleter> canvas(chafa_canvas_new(config.get()));
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width_px, height_px,
                                 width_px * 4);
    const auto info = term_info_for(protocol);
    GString* printed = chafa_canvas_print(canvas.get(), info.get());
    // Copied by length, so the result does not depend on a terminating zero. The printed string
    // belongs to this function, and TRUE frees its characters along with it, hence the copy first.
    std::string sequence(printed->str, printed->len);
    g_string_free(printed, TRUE);
    return sequence;
}

}  // namespace numerov
