// numerov: the radial wave function of one electron by inward Numerov
// integration. With standard input or output redirected it runs as a text
// stream; otherwise it opens its screen in a window. The command line can
// choose the console and ask for pictures of the plots.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "core/fault.h"
#include "dialogue/program.h"
#include "platform/console_module.h"
#include "platform/dialogue_language.h"
#include "platform/install_layout.h"
#include "platform/io_mode.h"
#include "platform/posix_file_system.h"
#include "platform/quit_signals.h"
#include "platform/screens_recorder.h"
#include "platform/stream_console.h"
#include "platform/system_clock.h"
#include "screen/screen_model.h"

#include "platform/console_module.h"

namespace {

constexpr int wrong_command_line = 2;

int refuse_command_line(const std::string& what) {
    std::fprintf(stderr, "numerov: %s\n%s\n", what.c_str(), numerov::usage_line().c_str());
    return wrong_command_line;
}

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

// The folder for --screens must be there and writable before anything runs,
// so that a typing error in its name does not cost a whole session.
std::string unusable_folder(const std::string& folder) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISDIR(status.st_mode)) return "not a folder";
    if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

// Runs the program on `console`, through the picture recorder when one is
// asked for. A picture that could not be saved makes a normal end a failure.
int run_on(numerov::ScreenModel& screen, numerov::Console& console, const numerov::CommandLine& options) {
    using namespace numerov;
    SystemClock clock;
    PosixFileSystem files;
    const LanguageChoice language = choose_language(options.language);
    if (!language.warning.empty()) std::fprintf(stderr, "numerov: %s\n", language.warning.c_str());
    const DialogueTexts& texts = texts_in(language.language);
    if (!options.screens_folder) return run_program(screen, console, clock, files, texts);
    ScreensRecorder recorder(console, screen, *options.screens_folder);
    const int status = run_program(screen, recorder, clock, files, texts);
    return status == exit_status::normal && recorder.failed() ? exit_status::failure : status;
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace numerov;
    const ParsedCommandLine parsed = parse_command_line(argc, argv);
    if (!parsed.error.empty()) return refuse_command_line(parsed.error);
    const CommandLine& options = parsed.options;
    if (options.help) {
        std::fputs(help_text(installed_doc_folder()).c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? exit_status::normal : exit_status::failure;
    }
    if (options.version) {
        std::fputs(version_message().c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? exit_status::normal : exit_status::failure;
    }
    if (options.screens_folder) {
        if (const std::string why = unusable_folder(*options.screens_folder); !why.empty()) {
            return refuse_command_line("cannot save pictures in '" + *options.screens_folder + "': " + why);
        }
    }

    // A reader that closes the output, or a results file on a pipe nobody
    // reads, shows up as a failed write instead of ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    install_quit_signal_handlers();
    ScreenModel screen;

    const bool stream = options.console == ConsoleChoice::Stream ||
                        (options.console == ConsoleChoice::Automatic && detect_io_mode().stream());
    if (stream) {
        StreamConsole console(0, 1);
        const int status = run_on(screen, console, options);
        // An output that failed at its last write-out still changes a
        // normal end; a failure or a signal keeps its own status.
        const std::optional<QuitReason> output_failure = console.finish();
        if (output_failure && status == exit_status::normal) return exit_status_of(*output_failure);
        if (const auto signal = pending_quit_signal(); signal && status == exit_status::normal) {
            return exit_status_of(*signal);
        }
        return status;
    }

    // The window where a display opens; the terminal itself where none does
    // (over SSH, say) and both ends are a terminal.
    std::string why_not;
    if (options.console != ConsoleChoice::Terminal) {
#ifdef NUMEROV_HAS_WINDOW
        if (std::unique_ptr<Console> console = open_console_from_module(ConsoleModule::Window, screen, why_not)) {
            return run_on(screen, *console, options);
        }
#else
        why_not = "this build has no window";
#endif
        if (options.console == ConsoleChoice::Window) return report_no_display(why_not);
    }
    std::string terminal_why_not;
    if (std::unique_ptr<Console> console = open_console_from_module(ConsoleModule::Terminal, screen, terminal_why_not)) {
        return run_on(screen, *console, options);
    }
    why_not = why_not.empty() ? terminal_why_not : why_not + "; " + terminal_why_not;
    return report_no_display(why_not);
}
