/*
 * Numbers and saves a picture of the screen at each finished plot, and keeps the tally for the
 * closing line. The folder is scanned once, at construction, for the number to go on from; after
 * that the count lives in memory. A failed save is reported and counted, and nothing is thrown for
 * it here.
 */
#include "consoles/screens_recorder.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "services/png_file.h"

namespace numerov {

namespace {

std::string shortest(Stored value) {
    char digits[32];
    // to_chars writes no terminating null, so the length comes from result.ptr; its decimal point
    // does not depend on the locale.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

}  // namespace

std::string plot_picture_name(int sequence, const FinishedPlot& plot) {
    char start[64];
    // Four digits is a minimum: 10000 takes five, which last_picture_sequence accepts too.
    std::snprintf(start, sizeof start, "numerov-%04d-calc%02d-", sequence, plot.calculation);
    if (plot.kind == PlotKind::Density) return std::string(start) + "density.png";
    return std::string(start) + "radial-zoom" + shortest(plot.zoom_factor) + ".png";
}

int last_picture_sequence(const std::string& folder) {
    namespace fs = std::filesystem;
    int last = 0;
    std::error_code error;
    // A folder that cannot be opened gives 0; an error on the way ends the scan with the highest
    // number so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        constexpr std::string_view prefix = "numerov-";
        if (!name.starts_with(prefix) || !name.ends_with(".png")) continue;
        int sequence = 0;
        const char* digits = name.data() + prefix.size();
        const auto [after, status] = std::from_chars(digits, name.data() + name.size(), sequence);
        // "numerov-0012-calc03-density.png" gives 12; "numerov-12-x.png" has too few digits, and a
        // number too large for int fails in status.
        if (status != std::errc() || after - digits < 4 || *after != '-' || sequence <= last) continue;
        // Kept apart from `error`, which would end the loop: an entry whose type cannot be read is
        // just passed over.
        std::error_code type_error;
        if (entry->is_regular_file(type_error)) last = sequence;
    }
    return last;
}

ScreensRecorder::ScreensRecorder(Console& inner, const ScreenModel& screen, std::string folder)
    : ForwardingConsole(inner), m_screen(screen), m_folder(std::move(folder)),
      m_sequence(last_picture_sequence(m_folder)) {}

std::string ScreensRecorder::where_pictures_went() const {
    if (m_written == 0) return {};
    if (m_written == 1) return "numerov: 1 picture saved in " + m_folder + ": " + m_first_written + "\n";
    return "numerov: " + std::to_string(m_written) + " pictures saved in " + m_folder + ": " + m_first_written +
           " to " + m_last_written + "\n";
}

void ScreensRecorder::plot_finished(const FinishedPlot& plot) {
    ForwardingConsole::plot_finished(plot);
    // The number is used up even when saving fails, so a failure leaves a gap in the names.
    const std::string name = plot_picture_name(++m_sequence, plot);
    const std::string path = m_folder + "/" + name;
    std::string error;
    std::string failed_path;
    if (save_screen_pictures(m_screen, path, &error, &failed_path)) {
        if (m_written++ == 0) m_first_written = name;
        m_last_written = name;
        return;
    }
    ++m_failures;
    std::fprintf(stderr, "numerov: cannot save the picture %s: %s\n", failed_path.c_str(), error.c_str());
}

}  // namespace numerov
