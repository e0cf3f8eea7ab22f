/*
 * Saves a numbered picture of the screen after each finished plot, going on from the highest
 * number already in the folder. The folder is scanned at construction and again, under its lock,
 * before each save; candidate names are then offered upwards and the number taken is read back
 * from the path. The name's layout is written in one function, parsed in another and cut by
 * position in a third, so all three must change together.
 */
#include "consoles/screens_recorder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "services/file_replacement.h"
#include "services/png_file.h"
#include "text/printable_text.h"

namespace numerov {

namespace {

// Without a precision, to_chars gives the fewest digits that read back to the same value (2.5 as
// "2.5"). It writes no terminating null, so the end comes from result.ptr.
std::string shortest(Stored value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

}  // namespace

std::string plot_picture_name(int sequence, const FinishedPlot& plot) {
    char start[64];
    std::snprintf(start, sizeof start, "numerov-%04d-calc%02d-", sequence, plot.calculation);
    if (plot.kind == PlotKind::Density) return std::string(start) + "density.png";
    return std::string(start) + "radial-zoom" + shortest(plot.zoom_factor) + ".png";
}

int last_picture_sequence(const std::string& folder) {
    namespace fs = std::filesystem;
    int last = 0;
    std::error_code error;
    // A folder that cannot be opened or read further ends the loop without an exception; the
    // highest number found until then stands.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        constexpr std::string_view prefix = "numerov-";
        // Exactly four digits: other numbers are not this program's names.
        if (!name.starts_with(prefix) || !name.ends_with(".png") || name.size() < prefix.size() + 5) continue;
        const std::string_view digits(name.data() + prefix.size(), 4);
        if (name[prefix.size() + 4] != '-') continue;
        int sequence = 0;
        bool all_digits = true;
        for (const char c : digits) {
            all_digits = all_digits && c >= '0' && c <= '9';
            // Letters also pass through this sum, but all_digits then discards the result.
            sequence = sequence * 10 + (c - '0');
        }
        // Names that cannot raise the maximum are skipped before the file's type is asked for.
        if (!all_digits || sequence <= last) continue;
        std::error_code type_error;
        if (entry->is_regular_file(type_error)) last = sequence;
    }
    return last;
}

// The scan reads m_folder, not the moved-from parameter, so m_folder must stay declared before
// m_sequence.
ScreensRecorder::ScreensRecorder(Console& inner, const ScreenModel& screen, std::string folder)
    : ForwardingConsole(inner), m_screen(screen), m_folder(std::move(folder)),
      m_sequence(last_picture_sequence(m_folder)) {}

std::string ScreensRecorder::where_pictures_went() const {
    if (m_written == 0) return {};
    const std::string folder = printable_text(m_folder);
    if (m_written == 1) return "numerov: 1 picture saved in " + folder + ": " + m_first_written + "\n";
    return "numerov: " + std::to_string(m_written) + " pictures saved in " + folder + ": " + m_first_written +
           " to " + m_last_written + "\n";
}

void ScreensRecorder::plot_finished(const FinishedPlot& plot) {
    ForwardingConsole::plot_finished(plot);
    // The numbers go on from the last one in the folder, looked at again
    // under the folder's lock, so that runs beside each other take one
    // number each; a name taken all the same is passed over.
    const FolderLock lock(m_folder);
    // m_sequence remembers numbers used by failed saves, which the scan may not find; the scan
    // finds those of other runs. With 5 remembered and 7 in the folder, 8 is tried first.
    const int after = std::max(m_sequence, last_picture_sequence(m_folder));
    const PictureNames names = [&](int attempt) {
        const int sequence = after + 1 + attempt;
        // An empty name says that the numbers have run out.
        return sequence > last_sequence ? std::string() : m_folder + "/" + plot_picture_name(sequence, plot);
    };
    std::string path;
    std::string error;
    std::string failed_path;
    if (save_screen_pictures(m_screen, names, &path, &error, &failed_path)) {
        const std::string name = path.substr(m_folder.size() + 1);
        // The digits start at 8, the length of "numerov-". The number is read from the name
        // because a later attempt may have won.
        m_sequence = std::stoi(name.substr(8, 4));
        if (m_written++ == 0) m_first_written = name;
        m_last_written = name;
        return;
    }
    // The number tried stays used, so that the names still tell the order.
    ++m_failures;
    // The cap keeps the count at last_sequence, so the next plot again finds no number left.
    m_sequence = std::min(after + 1, last_sequence);
    if (failed_path.empty()) {
        std::fprintf(stderr, "numerov: cannot save the picture in %s: the numbers up to %d are taken\n",
                     printable_text(m_folder).c_str(), last_sequence);
        return;
    }
    std::fprintf(stderr, "numerov: cannot save the picture %s: %s\n", printable_text(failed_path).c_str(),
                 error.c_str());
}

}  // namespace numerov
