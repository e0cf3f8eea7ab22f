/*
 * Turns a view into bytes of the chosen format and puts them on disk, and saves the results file
 * in a similar way. The low-level functions throw with the system's reason, while the two save
 * functions at the end catch and turn the result into a line in the user's language. Both first
 * claim a numbered name by creating an empty file, then fill it.
 */
#include "explore_front/view_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/fault.h"
#include "explore_front/explore_results.h"
#include "explore/explore_texts.h"
#include "explore/view_svg.h"
#include "explore_cairo/cairo_view.h"
#include "services/no_quit_watch.h"
#include "services/posix_file_system.h"
#include "services/system_clock.h"
#include "text/file_suffix.h"

namespace numerov::explore {

namespace {

// Reads errno, so it must be called before anything else can change it.
std::runtime_error system_error(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// One write may take only part of the bytes: if 6 of 10 are taken, the next round offers the
// remaining 4. An interrupted call is simply repeated.
void write_all(int fd, const std::string& bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw system_error(path);
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

ViewFormat format_of(const std::string& path) {
    if (has_suffix_ignoring_case(path, ".svg")) return ViewFormat::Svg;
    if (has_suffix_ignoring_case(path, ".pdf")) return ViewFormat::Pdf;
    // Any other ending, or none, gives PNG without an error.
    return ViewFormat::Png;
}

const char* extension_of(ViewFormat format) {
    return format == ViewFormat::Svg ? "svg" : format == ViewFormat::Pdf ? "pdf" : "png";
}

std::string view_bytes(const ViewDescription& view, ViewFormat format) {
    switch (format) {
    case ViewFormat::Svg: return to_svg(view);
    case ViewFormat::Pdf: return render_pdf(view);
    case ViewFormat::Png: break;
    }
    return render_png(view);
}

void write_whole_file(const std::string& path, const std::string& bytes) {
    // The temporary file lies in the same folder because rename cannot cross file systems. The
    // process number keeps two running programs apart, and O_EXCL refuses a name that already
    // exists.
    const std::string temporary = path + ".partial-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw system_error(temporary);
    try {
        write_all(fd, bytes, temporary);
        // The data is forced out before the rename, so that the name does not come to stand for
        // unwritten contents after a crash. EINVAL is let through, as it means the descriptor does
        // not support syncing.
        if (::fsync(fd) != 0 && errno != EINVAL) throw system_error(temporary);
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    // Close can still report a write error, so the file is renamed only once it succeeds.
    if (::close(fd) != 0) {
        ::unlink(temporary.c_str());
        throw system_error(temporary);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // The error is built before unlink, which could overwrite errno.
        const std::runtime_error error = system_error(path);
        ::unlink(temporary.c_str());
        throw error;
    }
}

std::string claim_numbered_name(const std::string& folder, const std::string& extension) {
    for (int k = 1; k <= 9999; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "numerov-explore-%04d.%s", k, extension.c_str());
        const std::string path = folder.empty() ? std::string(name) : folder + "/" + name;
        // O_EXCL makes the test and the creation one step. If 0001 and 0002 exist, both opens fail
        // with EEXIST and 0003 is created.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Any other error, such as a folder that cannot be written, would meet every number alike,
        // so the search stops.
        if (errno != EEXIST) throw system_error(path);
    }
    throw std::runtime_error("numerov-explore-0001 ... 9999." + extension + " are all taken");
}

SaveOutcome save_view_picture(const ExploreState& state, const ViewDescription& view, ViewFormat format) {
    const ExploreTexts& t = explore_texts(state.language);
    std::string path;
    try {
        // Rendered before a name is claimed, so a renderer that fails leaves no file behind.
        const std::string bytes = view_bytes(view, format);
        path = claim_numbered_name("", extension_of(format));
        // The claimed empty file is ours: it is replaced whole.
        write_whole_file(path, bytes);
        return {std::string(t.saved) + " " + path, false};
    } catch (const std::exception& e) {
        // The path is empty until the claim succeeds, so only a file created here is removed.
        if (!path.empty()) ::unlink(path.c_str());
        return {std::string(t.not_saved) + " " + e.what(), true};
    }
}

SaveOutcome save_results_file(const ExploreState& state) {
    const ExploreTexts& t = explore_texts(state.language);
    if (!has_results(state)) return {std::string(t.not_saved) + " " + std::string(t.no_curve), true};
    std::string path;
    try {
        path = claim_numbered_name("", "txt");
        NoQuitWatch quit;
        PosixFileSystem files(quit);
        SystemClock clock;
        write_explore_results(state, files, clock, path);
        return {std::string(t.saved) + " " + path, false};
    } catch (const Fault& fault) {
        return {std::string(t.not_saved) + " " + std::string(fault.report_message()) + " (" + path + ")", true};
    } catch (const std::exception& e) {
        return {std::string(t.not_saved) + " " + e.what(), true};
    }
}

}  // namespace numerov::explore
