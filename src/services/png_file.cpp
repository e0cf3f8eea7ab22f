/*
 * Turns the screen's colour numbers into palette PNGs, either at the screen's own size or
 * resampled to the shown picture's size, and sends them to a file or into memory. One encoder
 * serves all four combinations: a row maker supplies each line of palette indices, and a sink
 * setter tells libpng where the bytes go. Files are written under a temporary name and renamed
 * only after a successful close. save_screen_pictures sits on top and adds the raw picture when
 * the environment asks for it.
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
#include <vector>

#include "pictures/shown_picture.h"

namespace numerov {

namespace {

// A file under a name of its own beside `path`, to be renamed to `path` once
// it is complete, so that a picture cut short (a full disk) never stands
// under the picture's name. Removed unless it was renamed.
class PartFile {
public:
    // Opens the temporary file in the folder of `path`, so that the later rename stays within one
    // directory. For out/a.png in process 42 the first name tried is out/.a.png.42-1.part. After
    // construction, file() is null exactly when opening failed, and error() then tells why.
    explicit PartFile(const std::string& path) : m_path(path) {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100 && !m_file; ++attempt) {
            m_part_path = folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".part";
            // O_EXCL makes the open fail if the name exists, so another file is never overwritten;
            // the loop then tries the next counter value, up to 100 times. Other errors end the
            // attempts at once.
            const int fd = ::open(m_part_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                m_error = errno;
                if (m_error == EEXIST) continue;
                return;
            }
            m_error = 0;
            // Set before fdopen, so that the destructor removes the empty file even if no stream
            // can be made for it.
            m_created = true;
            m_file = fdopen(fd, "wb");
            if (!m_file) {
                m_error = errno;
                ::close(fd);
            }
            return;
        }
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile() {
        if (m_file) std::fclose(m_file);
        if (m_created && !m_renamed) ::unlink(m_part_path.c_str());
    }

    std::FILE* file() const { return m_file; }
    // The errno of a failed open.
    int error() const { return m_error; }

    // Closes the file and gives it its name; the errno of what failed, or 0.
    int complete() {
        std::FILE* const file = m_file;
        // Cleared first, because the stream is closed on every path below and the destructor must
        // not close it again.
        m_file = nullptr;
        if (std::fflush(file) != 0) {
            // Saved before fclose, which may change errno.
            const int error_number = errno;
            std::fclose(file);
            return error_number;
        }
        if (std::fclose(file) != 0) return errno;
        // rename replaces an existing picture in one step. If it fails, m_renamed stays false and
        // the destructor deletes the temporary file.
        if (std::rename(m_part_path.c_str(), m_path.c_str()) != 0) return errno;
        m_renamed = true;
        return 0;
    }

private:
    std::string m_path;
    std::string m_part_path;
    std::FILE* m_file = nullptr;
    int m_error = 0;
    bool m_created = false;
    bool m_renamed = false;
};

// libpng would print its own complaint; the caller reports the failure once.
void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped and encoding goes on; only errors jump out.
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
    // Made before setjmp: a jump back from libpng then skips no destructor of it, and the ordinary
    // return frees it.
    std::vector<png_byte> line(static_cast<std::size_t>(width));
    // Without this, an errno left by some earlier call would be reported as the reason for a
    // libpng failure.
    errno = 0;
    // Returns 0 at first; when quiet_error jumps here it returns 1, and the stream is torn down.
    // Both pointers are set before this point and not changed until they are destroyed, so they
    // are still valid after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // A failed write (a full disk) leaves its reason in errno.
        return fail(errno != 0 ? std::strerror(errno) : "the PNG could not be written");
    }
    set_sink(png);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // With a depth of 8 bits, each byte of a line is an index into these 16 entries, so colour
    // numbers need no packing or conversion.
    png_color colours[16];
    for (int i = 0; i < 16; ++i) {
        const Rgb& rgb = palette[static_cast<std::size_t>(i)];
        colours[i] = png_color{rgb.red, rgb.green, rgb.blue};
    }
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

// The PartFile lives for the whole call, so each early return also closes and deletes the
// unfinished file. Data may still sit in the stream's buffer when encoding succeeds, so a full
// disk may show only in complete().
template <typename RowMaker>
bool write_palette_png(const ScreenModel& screen, const std::string& path, int width, int height,
                       const RowMaker& row, std::string* error) {
    PartFile part(path);
    if (!part.file()) {
        if (error) *error = std::strerror(part.error());
        return false;
    }
    const auto to_file = [&part](png_structp png) { png_init_io(png, part.file()); };
    if (!encode_palette_png(screen.palette(), width, height, row, to_file, error)) return false;
    if (const int error_number = part.complete(); error_number != 0) {
        if (error) *error = std::strerror(error_number);
        return false;
    }
    return true;
}

// libpng calls this for each chunk of output; the pointer it gets back is the vector that
// palette_png_bytes registered, which must outlive the encoding.
void append_to_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// A failure gives an empty vector, never a partial picture, and its reason is not passed on.
template <typename RowMaker>
std::vector<std::uint8_t> palette_png_bytes(const std::array<Rgb, 16>& palette, int width, int height,
                                            const RowMaker& row) {
    std::vector<std::uint8_t> bytes;
    const auto to_bytes = [&bytes](png_structp png) { png_set_write_fn(png, &bytes, append_to_bytes, nullptr); };
    if (!encode_palette_png(palette, width, height, row, to_bytes, nullptr)) bytes.clear();
    return bytes;
}

// The shown picture's rows: each picture pixel samples the screen pixel under
// its centre.
class ShownRows {
public:
    // The source column of each picture column is worked out once, so that a row costs only
    // lookups. The pixels are borrowed and must outlive this object.
    explicit ShownRows(const std::uint8_t* pixels) : m_pixels(pixels), m_columns(shown_picture_width_px) {
        for (int x = 0; x < shown_picture_width_px; ++x) {
            m_columns[static_cast<std::size_t>(x)] = source_pixel(x, shown_picture_width_px, ScreenModel::width_px);
        }
    }
    void operator()(int y, png_byte* out) const {
        const int source_row = source_pixel(y, shown_picture_height_px, ScreenModel::height_px);
        const std::uint8_t* source = m_pixels + source_row * ScreenModel::width_px;
        for (std::size_t x = 0; x < m_columns.size(); ++x) out[x] = source[m_columns[x]];
    }

private:
    const std::uint8_t* m_pixels;
    std::vector<int> m_columns;
};

// Copies one screen row as it stands, one byte per pixel; the pixels are borrowed here too.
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

// Puts "-raw" before a final ".png", else at the end: a.png gives a-raw.png, and a.PNG gives
// a.PNG-raw, as the comparison heeds case.
std::string raw_picture_path(const std::string& shown_path) {
    const std::string extension = ".png";
    if (shown_path.size() >= extension.size() &&
        shown_path.compare(shown_path.size() - extension.size(), extension.size(), extension) == 0) {
        return shown_path.substr(0, shown_path.size() - extension.size()) + "-raw" + extension;
    }
    return shown_path + "-raw";
}

// Unset, empty and exactly "0" mean no; any other value, even "no", means yes.
bool raw_pictures_wanted() {
    const char* const value = std::getenv("NUMEROV_RAW_SCREENSHOTS");
    return value && *value && std::strcmp(value, "0") != 0;
}

// The shown picture comes first and stays on disk if the raw one then fails; the result is still
// false, and failed_path names the raw file. Both out pointers may be null.
bool save_screen_pictures(const ScreenModel& screen, const std::string& path, std::string* error,
                          std::string* failed_path) {
    if (!write_shown_screen_png(screen, path, error)) {
        if (failed_path) *failed_path = path;
        return false;
    }
    if (!raw_pictures_wanted()) return true;
    const std::string raw = raw_picture_path(path);
    if (!write_screen_png(screen, raw, error)) {
        if (failed_path) *failed_path = raw;
        return false;
    }
    return true;
}

// Uses local time to the second. The fixed-width fields make 27 characters, well within the
// buffer.
std::string screenshot_name_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "numerov-%Y%m%d-%H%M%S.png", &local);
    return name;
}

}  // namespace numerov
