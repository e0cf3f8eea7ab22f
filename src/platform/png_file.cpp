/*
 * Writes the screen's colour numbers unchanged as the pixels of an 8-bit palette PNG, with the
 * palette beside them. The stdio file closes itself on every return, while libpng's two structures
 * are destroyed by hand on each path.
 */
#include "platform/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace numerov {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool write_screen_png(const ScreenModel& screen, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return fail(std::strerror(errno));

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return fail("out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return fail("out of memory");
    }
    // libpng reports an error by jumping back here, where setjmp then returns non-zero; so this
    // must stand before the calls that write.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return fail("the PNG could not be written");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, ScreenModel::width_px, ScreenModel::height_px, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; ++i) {
        const Rgb& rgb = screen.palette()[static_cast<std::size_t>(i)];
        colours[i] = png_color{rgb.red, rgb.green, rgb.blue};
    }
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    for (int y = 0; y < ScreenModel::height_px; ++y) {
        // A pixel is one byte, so row 2 starts at byte 2 * 640 = 1280.
        png_write_row(png, screen.pixels().data() + y * ScreenModel::width_px);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // The last bytes may still sit in stdio's buffer; flushing here lets a full disk be reported,
    // as the closer ignores the result of fclose.
    if (std::fflush(file.get()) != 0) return fail(std::strerror(errno));
    return true;
}

}  // namespace numerov
