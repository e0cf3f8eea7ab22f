/*
 * Passes console calls on to the inner console and saves a numbered picture of the screen for each
 * finished plot. A picture that cannot be saved is counted and told on standard error, and the run
 * goes on.
 */
#include "platform/screens_recorder.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "platform/png_file.h"

namespace numerov {

namespace {

std::string shortest(Stored value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    return std::string(digits, result.ptr);
}

}  // namespace

std::string plot_picture_name(int sequence, const FinishedPlot& plot) {
    char start[64];
    std::snprintf(start, sizeof start, "numerov-%04d-calc%02d-", sequence, plot.calculation);
    if (plot.kind == PlotKind::Density) return std::string(start) + "density.png";
    // Sequence 7, calculation 2 and zoom 2.5 give "numerov-0007-calc02-radial-zoom2.5.png".
    return std::string(start) + "radial-zoom" + shortest(plot.zoom_factor) + ".png";
}

ScreensRecorder::ScreensRecorder(Console& inner, const ScreenModel& screen, std::string folder)
    : ForwardingConsole(inner), m_screen(screen), m_folder(std::move(folder)) {}

void ScreensRecorder::plot_finished(const FinishedPlot& plot) {
    ForwardingConsole::plot_finished(plot);
    // The number goes up before saving, so a failed picture still uses one.
    const std::string path = m_folder + "/" + plot_picture_name(++m_sequence, plot);
    std::string error;
    std::string failed_path;
    if (save_screen_pictures(m_screen, path, &error, &failed_path)) return;
    ++m_failures;
    std::fprintf(stderr, "numerov: cannot save the picture %s: %s\n", failed_path.c_str(), error.c_str());
}

}  // namespace numerov
