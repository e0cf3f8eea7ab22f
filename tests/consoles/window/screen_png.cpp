/*
 * Decodes an 8-bit palette PNG into colour numbers, and rebuilds a screen from such an image. The
 * reader stores one byte per pixel, row after row without padding, and the loader relies on that
 * order. Both return false with a reason when the picture is unusable.
 */
#include "consoles/window/screen_png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <string>

namespace numerov::testing {

namespace {

// A picture read while it is still being written fails; that is no news.
void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Replaces libpng's default handler, which would print to stderr.
void quiet_warning(png_structp, png_const_charp) {}

// Closes the file on every return; unique_ptr doesn't call it for a null pointer, so a failed
// fopen is harmless.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool read_palette_png(const std::string& path, PaletteImage& image, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    png_infop info = png_create_info_struct(png);
    // Returns 0 when first called; an error in a later libpng call jumps back here through
    // quiet_error with 1, so this one branch cleans up for the header and the rows alike.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "not a readable PNG: " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "not an 8-bit palette PNG: " + path;
        return false;
    }
    // The image is changed only from here on; a failure while reading rows leaves it partly
    // filled.
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    png_colorp colours = nullptr;
    int colour_count = 0;
    png_get_PLTE(png, info, &colours, &colour_count);
    image.palette.clear();
    for (int i = 0; i < colour_count; ++i) image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    image.indices.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        png_read_row(png, image.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width),
                     nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// A wrong size leaves the screen as it was, but a disagreement within a screen pixel is found only
// after the screen has been filled.
bool load_screen(const PaletteImage& image, ScreenModel& screen, std::string* why) {
    const bool raw = image.width == ScreenModel::width_px && image.height == ScreenModel::height_px;
    const bool shown = image.width == 1280 && image.height == 960;
    if (!raw && !shown) {
        if (why) *why = "a picture of " + std::to_string(image.width) + " x " + std::to_string(image.height);
        return false;
    }
    const auto at = [&image](int x, int y) { return image.indices[static_cast<std::size_t>(y * image.width + x)]; };
    screen.open_graphics_screen();
    screen.set_colours(1, 7);
    if (raw) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) screen.set_pixel(x, y, at(x, y));
        }
        return true;
    }
    // Worked in integers: the centre of picture row j, (j + 1/2) * 200 / 960.
    const auto screen_x = [](int i) { return (2 * i + 1) * 640 / 2560; };
    // A screen row covers 4.8 picture rows, so blocks vary: j = 5 to 9 give row 1 (five rows), j =
    // 10 to 13 give row 2 (four).
    const auto screen_y = [](int j) { return (2 * j + 1) * 200 / 1920; };
    // Runs backwards so that the last write to each screen pixel comes from the top left picture
    // pixel of its block.
    for (int j = image.height - 1; j >= 0; --j) {
        for (int i = image.width - 1; i >= 0; --i) screen.set_pixel(screen_x(i), screen_y(j), at(i, j));
    }
    // Needs the finished screen: each picture pixel is compared with the one kept for its block,
    // in reading order, so `why` names the first that disagrees.
    for (int j = 0; j < image.height; ++j) {
        for (int i = 0; i < image.width; ++i) {
            if (at(i, j) != screen.pixel(screen_x(i), screen_y(j))) {
                if (why) {
                    *why = "picture pixel (" + std::to_string(i) + ", " + std::to_string(j) +
                           ") differs from the others of its screen pixel";
                }
                return false;
            }
        }
    }
    return true;
}

}  // namespace numerov::testing
