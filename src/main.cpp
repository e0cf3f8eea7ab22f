// numerov: the radial wave function of one electron by inward Numerov
// integration. With standard input or output redirected it runs as a text
// stream; otherwise it opens its screen in a window.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "core/fault.h"
#include "dialogue/program.h"
#include "platform/io_mode.h"
#include "platform/posix_file_system.h"
#include "platform/quit_signals.h"
#include "platform/stream_console.h"
#include "platform/system_clock.h"
#include "screen/screen_model.h"

#ifdef NUMEROV_HAS_WINDOW
#include "platform/window/window_console.h"
#endif

namespace {

// Without a display there is no screen to report on: the report goes to the
// terminal, without its key wait, and standard error says what to do.
int report_no_display(const std::string& why_not) {
    const std::string report = "\n" + std::string(numerov::message::illegal_function_call) + "\n";
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
    std::fprintf(stderr,
                 "numerov: no graphics display (%s); with redirected input it runs as a text "
                 "stream, e.g. numerov < answers.txt\n",
                 why_not.c_str());
    return numerov::exit_status::failure;
}

}  // namespace

int main() {
    using namespace numerov;
    // A reader that closes the output, or a results file on a pipe nobody
    // reads, shows up as a failed write instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    install_quit_signal_handlers();

    ScreenModel screen;
    SystemClock clock;
    PosixFileSystem files;

    if (detect_io_mode().stream()) {
        StreamConsole console(0, 1);
        const int status = run_program(screen, console, clock, files);
        console.flush();
        return status;
    }

    std::string why_not = "this build has no window";
#ifdef NUMEROV_HAS_WINDOW
    if (std::unique_ptr<Console> console = open_window_console(screen, why_not)) {
        return run_program(screen, *console, clock, files);
    }
#endif
    return report_no_display(why_not);
}
