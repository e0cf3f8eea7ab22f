/*
 * Turns the screen's palette pixels into PNG pictures, at the screen's own size or at the size it
 * is shown, and delivers them to a file or as bytes in memory. One encoder does the libpng work; a
 * row maker supplies the pixels and a sink setter decides where the output goes. Files are written
 * through FileReplacement, which is completed, or its name claimed, only after the encoding
 * succeeded. Saving screenshots looks for free names instead of replacing files, and gives the raw
 * picture, when wanted, a name derived from the shown one's.
 */
#include "services/png_file.h"

#include <ctime>

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "pictures/shown_picture.h"
#include "services/file_replacement.h"

namespace numerov {

namespace {

// libpng's sink for a file descriptor: every byte written, or the errno of
// the failure kept for the report.
struct DescriptorSink {
    int fd = -1;
    int error = 0;
};

// libpng expects the whole block to be taken, so a short write is continued: if 4 of 10 bytes go
// through, the next write starts at data + 4 with 6 left.
void write_to_descriptor(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<DescriptorSink*>(png_get_io_ptr(png));
    std::size_t done = 0;
    while (done < length) {
        const ssize_t written = ::write(sink->fd, data + done, length - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so ENOSPC is recorded for it; encode_into prefers
            // this kept value to the text made from errno.
            sink->error = written < 0 ? errno : ENOSPC;
            // Does not return: quiet_error jumps to the setjmp in encode_palette_png, so the
            // addition below is reached only with a positive count.
            png_error(png, "write");
        }
        done += static_cast<std::size_t>(written);
    }
}

void flush_nothing(png_structp) {}

// libpng would print its own complaint; the caller reports the failure once.
void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

// Writes a width x height palette PNG with the screen's palette into an
// opened libpng stream; `row(y, out)` fills picture row y. False when libpng
// gave up (the sink's own failure is in errno).
template <typename RowMaker, typename SinkSetter>
bool encode_palette_png(const std::array<Rgb, 16>& palette, int width, int height, const RowMaker& row,
                        const SinkSetter& set_sink, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    if (!png) return fail("out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return fail("out of memory");
    }
    // One palette index per pixel, reused for each row. Created before setjmp, so that a jump back
    // finds it alive and the return frees it.
    std::vector<png_byte> line(static_cast<std::size_t>(width));
    // Cleared so that a value left by an earlier call is not reported as the reason when libpng
    // fails for one of its own.
    errno = 0;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // A failed write (a full disk) leaves its reason in errno.
        return fail(errno != 0 ? std::strerror(errno) : "the PNG could not be written");
    }
    // From here on a libpng error jumps to the setjmp above, which must therefore have run before
    // the sink is set or anything is written.
    set_sink(png);
    // At depth 8 each pixel is a whole byte, so the row makers can copy palette indices as they
    // are, without packing them.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (int i = 0; i < 16; ++i) {
        const Rgb& rgb = palette[static_cast<std::size_t>(i)];
        colours[i] = png_color{rgb.red, rgb.green, rgb.blue};
    }
    // Must precede png_write_info, which writes the palette out with the header; the rows can
    // follow only after that.
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        row(y, line.data());
        png_write_row(png, line.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Encodes the picture into the file being written; false with the reason.
template <typename RowMaker>
bool encode_into(const FileReplacement& file, const std::array<Rgb, 16>& palette, int width, int height,
                 const RowMaker& row, std::string* error) {
    if (file.fd() < 0) {
        if (error) *error = std::strerror(file.error());
        return false;
    }
    DescriptorSink sink{file.fd(), 0};
    // libpng keeps only the address of the sink, which stays valid because the encoding ends
    // before this function returns.
    const auto to_file = [&sink](png_structp png) { png_set_write_fn(png, &sink, write_to_descriptor, flush_nothing); };
    if (encode_palette_png(palette, width, height, row, to_file, error)) return true;
    if (error && sink.error != 0) *error = std::strerror(sink.error);
    return false;
}

template <typename RowMaker>
bool write_palette_png(const ScreenModel& screen, const std::string& path, int width, int height,
                       const RowMaker& row, std::string* error) {
    // On a failed return below, the destructor removes the temporary file if there is one.
    FileReplacement file(path, NameClaim::Replace);
    if (!encode_into(file, screen.palette(), width, height, row, error)) return false;
    if (const int error_number = file.complete(); error_number != 0) {
        if (error) *error = std::strerror(error_number);
        return false;
    }
    return true;
}

void append_to_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

template <typename RowMaker>
std::vector<std::uint8_t> palette_png_bytes(const std::array<Rgb, 16>& palette, int width, int height,
                                            const RowMaker& row) {
    std::vector<std::uint8_t> bytes;
    const auto to_bytes = [&bytes](png_structp png) { png_set_write_fn(png, &bytes, append_to_bytes, nullptr); };
    // A failure can leave the beginning of a picture behind, so the bytes are dropped: an empty
    // result is how the caller learns of it, since no reason is passed on.
    if (!encode_palette_png(palette, width, height, row, to_bytes, nullptr)) bytes.clear();
    return bytes;
}

// The shown picture's rows: each picture pixel samples the screen pixel under
// its centre.
class ShownRows {
public:
    explicit ShownRows(const std::uint8_t* pixels) : m_pixels(pixels), m_columns(shown_picture_width_px) {
        for (int x = 0; x < shown_picture_width_px; ++x) {
            // Worked out once, since the same columns serve every row.
            m_columns[static_cast<std::size_t>(x)] = source_pixel(x, shown_picture_width_px, ScreenModel::width_px);
        }
    }
    void operator()(int y, png_byte* out) const {
        const int source_row = source_pixel(y, shown_picture_height_px, ScreenModel::height_px);
        // The pixels lie row after row, width_px bytes each, so row 3 starts at 3 * width_px.
        const std::uint8_t* source = m_pixels + source_row * ScreenModel::width_px;
        for (std::size_t x = 0; x < m_columns.size(); ++x) out[x] = source[m_columns[x]];
    }

private:
    // Borrowed, not owned: the screen's pixels must outlive the row maker, which the callers here
    // build just for one encoding.
    const std::uint8_t* m_pixels;
    std::vector<int> m_columns;
};

class RawRows {
public:
    explicit RawRows(const std::uint8_t* pixels) : m_pixels(pixels) {}
    void operator()(int y, png_byte* out) const {
        std::memcpy(out, m_pixels + y * ScreenModel::width_px, ScreenModel::width_px);
    }

private:
    const std::uint8_t* m_pixels;
};

}  // namespace

bool write_screen_png(const ScreenModel& screen, const std::string& path, std::string* error) {
    return write_palette_png(screen, path, ScreenModel::width_px, ScreenModel::height_px,
                             RawRows(screen.pixels().data()), error);
}

bool write_shown_screen_png(const ScreenModel& screen, const std::string& path, std::string* error) {
    return write_palette_png(screen, path, shown_picture_width_px, shown_picture_height_px,
                             ShownRows(screen.pixels().data()), error);
}

std::vector<std::uint8_t> shown_screen_png_bytes(const ScreenModel::Pixels& pixels, const std::array<Rgb, 16>& palette) {
    return palette_png_bytes(palette, shown_picture_width_px, shown_picture_height_px, ShownRows(pixels.data()));
}

std::vector<std::uint8_t> screen_png_bytes(const ScreenModel::Pixels& pixels, const std::array<Rgb, 16>& palette) {
    return palette_png_bytes(palette, ScreenModel::width_px, ScreenModel::height_px, RawRows(pixels.data()));
}

// "a.png" becomes "a-raw.png"; a name without that exact ending, such as "a" or "a.PNG", just gets
// "-raw" at its end.
std::string raw_picture_path(const std::string& shown_path) {
    const std::string extension = ".png";
    if (shown_path.size() >= extension.size() &&
        shown_path.compare(shown_path.size() - extension.size(), extension.size(), extension) == 0) {
        return shown_path.substr(0, shown_path.size() - extension.size()) + "-raw" + extension;
    }
    return shown_path + "-raw";
}

// Unset, empty and exactly "0" mean no; any other value means yes, even "no" or "00".
bool raw_pictures_wanted() {
    const char* const value = std::getenv("NUMEROV_RAW_SCREENSHOTS");
    return value && *value && std::strcmp(value, "0") != 0;
}

// `names` gives the candidate for each attempt, counted from 0, and an empty string when it has no
// more. `claimed` is set only once every wanted picture has its name.
bool save_screen_pictures(const ScreenModel& screen, const PictureNames& names, std::string* claimed,
                          std::string* error, std::string* failed_path) {
    const auto fail = [&](const std::string& path, const std::string& why) {
        if (error) *error = why;
        if (failed_path) *failed_path = path;
        return false;
    };
    const std::string first = names(0);
    if (first.empty()) return fail("", "no free name");
    // Both pictures are written whole first, each under a name of its own
    // beside the first name; then each name is claimed, the next name tried
    // while either is taken.
    FileReplacement shown(first, NameClaim::KeepExisting);
    if (!encode_into(shown, screen.palette(), shown_picture_width_px, shown_picture_height_px,
                     ShownRows(screen.pixels().data()), error)) {
        return fail(first, error ? *error : "");
    }
    std::optional<FileReplacement> raw;
    if (raw_pictures_wanted()) {
        raw.emplace(raw_picture_path(first), NameClaim::KeepExisting);
        if (!encode_into(*raw, screen.palette(), ScreenModel::width_px, ScreenModel::height_px,
                         RawRows(screen.pixels().data()), error)) {
            return fail(raw_picture_path(first), error ? *error : "");
        }
    }
    for (int attempt = 0;; ++attempt) {
        const std::string name = attempt == 0 ? first : names(attempt);
        if (name.empty()) return fail(first, "every name is taken");
        if (const int taken = shown.claim(name); taken != 0) {
            // The encoded file keeps its temporary name after a refused claim, so the next name
            // needs no second encoding.
            if (taken == EEXIST) continue;
            return fail(name, std::strerror(taken));
        }
        if (raw) {
            const std::string raw_name = raw_picture_path(name);
            if (const int taken = raw->claim(raw_name); taken != 0) {
                // The two pictures must carry matching names, so the shown one gives its name back
                // before the next is tried or the failure is reported.
                shown.unclaim(name);
                if (taken == EEXIST) continue;
                return fail(raw_name, std::strerror(taken));
            }
        }
        if (claimed) *claimed = name;
        return true;
    }
}

// Attempt 0 gives "stem.png", attempt 1 "stem_02.png" and attempt 98 "stem_99.png"; beyond that
// the two digits are used up, and the empty string ends the search in save_screen_pictures.
std::string screenshot_name(const std::string& stem, int attempt) {
    if (attempt == 0) return stem + ".png";
    if (attempt > 98) return "";
    const int number = attempt + 1;
    return stem + "_" + static_cast<char>('0' + number / 10) + static_cast<char>('0' + number % 10) + ".png";
}

// Local time to the second, so two pictures within one second share a stem and are told apart by
// the number screenshot_name adds.
std::string screenshot_stem_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "numerov-%Y%m%d-%H%M%S", &local);
    return name;
}

}  // namespace numerov
