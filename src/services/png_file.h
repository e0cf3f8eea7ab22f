#pragma once
// Saves the screen as it stands, as a palette PNG whose 16 entries are the
// screen's palette (entry 0 showing the background the program set): in the
// shape the window shows it, 1280 x 960 (shown_picture.h), or raw, the
// 640 x 200 screen pixel for pixel.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen/screen_model.h"

namespace numerov {

// False when the file cannot be written; the reason is then in `error`. The
// picture is written under a name of its own in the same folder and given
// `path` once it is whole, replacing a file of that name, so that one cut
// short (a full disk) never stands under that name: it is removed, and a
// file that had the name is left as it was.
bool write_shown_screen_png(const ScreenModel& screen, const std::string& path, std::string* error = nullptr);
bool write_screen_png(const ScreenModel& screen, const std::string& path, std::string* error = nullptr);

// The same two pictures as bytes in memory (empty if libpng fails), for the
// library that hands them on.
std::vector<std::uint8_t> shown_screen_png_bytes(const ScreenModel::Pixels& pixels, const std::array<Rgb, 16>& palette);
std::vector<std::uint8_t> screen_png_bytes(const ScreenModel::Pixels& pixels, const std::array<Rgb, 16>& palette);

// The raw picture's name beside the shown one: "x.png" -> "x-raw.png".
std::string raw_picture_path(const std::string& shown_path);

// The raw pictures are saved as well when NUMEROV_RAW_SCREENSHOTS is set to
// anything but "" or "0".
bool raw_pictures_wanted();

// The stem of the names F12 saves the screen under in the current folder,
// from the local time: numerov-YYYYMMDD-HHMMSS.
std::string screenshot_stem_now();
// The names tried in turn for a stem: "STEM.png", then for more pictures
// in the same second "STEM_02.png" ... "STEM_99.png" (which sort after the
// first and before the next second's in byte order), then "" (none left).
std::string screenshot_name(const std::string& stem, int attempt);

// The names a picture may take, tried in turn from 0: the attempt-th, or ""
// when none is left.
using PictureNames = std::function<std::string(int attempt)>;

// Saves the shown picture and, when wanted, the raw one beside it, under the
// first of `names` that no file has (nor its raw name): each name is claimed
// with link(2), so that no picture ever replaces another, not even one that
// another run saves in the same moment. The name taken is in `claimed`.
// False when a picture cannot be written; the reason is then in `error`, and
// `failed_path` names that file.
bool save_screen_pictures(const ScreenModel& screen, const PictureNames& names, std::string* claimed,
                          std::string* error, std::string* failed_path = nullptr);

}  // namespace numerov
