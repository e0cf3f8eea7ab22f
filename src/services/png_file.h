#pragma once
// Saves the screen as it stands, as a palette PNG whose 16 entries are the
// screen's palette (entry 0 showing the background the program set): in the
// shape the window shows it, 1280 x 960 (shown_picture.h), or raw, the
// 640 x 200 screen pixel for pixel.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen_model.h"

namespace numerov {

// False when the file cannot be written; the reason is then in `error`. The
// picture is written under a name of its own in the same folder and given
// `path` once it is whole, so that one cut short (a full disk) never stands
// under that name: it is removed, and a file that had the name is left as it was.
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

// The name F12 saves the screen under in the current folder, from the local
// time: numerov-YYYYMMDD-HHMMSS.png.
std::string screenshot_name_now();

// Saves the shown picture at `path` and, when wanted, the raw one beside it.
// False at the first that cannot be written; the reason is then in `error`,
// and `failed_path` names that file.
bool save_screen_pictures(const ScreenModel& screen, const std::string& path, std::string* error,
                          std::string* failed_path = nullptr);

}  // namespace numerov
