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
#include "cli/program_conventions.h"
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

namespace {

constexpr const char* program_name = "numerov";

int refuse_command_line(const std::string& what) { return numerov::cli::refuse(program_name, what); }

// Without a screen there is nothing to report on: the report goes to the
// terminal, without its key wait, and standard error says what to do.
int report_no_screen(const numerov::NoScreen& what) {
    const std::string report = "\n" + std::string(numerov::message::illegal_function_call) + "\n";
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program_name, numerov::no_screen_message(what).c_str());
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
// What --screens saved, said when the run has ended.
std::string pictures_summary;

int run_on(numerov::ScreenModel& screen, numerov::Console& console, const numerov::CommandLine& options) {
    using namespace numerov;
    SystemClock clock;
    PosixFileSystem files("numerov");
    const LanguageChoice language = choose_language(options.language);
    if (!language.warning.empty()) std::fprintf(stderr, "numerov: %s\n", language.warning.c_str());
    const DialogueTexts& texts = texts_in(language.language);
    if (!options.screens_folder) return run_program(screen, console, clock, files, texts);
    ScreensRecorder recorder(console, screen, *options.screens_folder);
    const int status = run_program(screen, recorder, clock, files, texts);
    pictures_summary = recorder.where_pictures_went();
    return status == exit_status::normal && recorder.failed() ? exit_status::failure : status;
}

// The run on the text stream, its output written out before this returns.
int run_stream(numerov::ScreenModel& screen, const numerov::CommandLine& options) {
    using namespace numerov;
    StreamConsole console(0, 1);
    const int status = run_on(screen, console, options);
    // An output that failed at its last write-out still changes a normal
    // end; a failure or a signal keeps its own status.
    const std::optional<QuitReason> output_failure = console.finish();
    if (output_failure && status == exit_status::normal) return exit_status_of(*output_failure);
    if (const auto signal = pending_quit_signal(); signal && status == exit_status::normal) {
        return exit_status_of(*signal);
    }
    return status;
}

// The run on the console of `module`, which is put away before this returns;
// none when it does not open (the reason is then in `why_not`). A quit signal
// while the terminal is still being set up ends it there.
std::optional<int> run_on_module(numerov::ConsoleModule module, numerov::ScreenModel& screen,
                                 const numerov::CommandLine& options, std::string& why_not) {
    using namespace numerov;
    try {
        const std::unique_ptr<Console> console = open_console_from_module(module, screen, why_not);
        if (!console) return std::nullopt;
        return run_on(screen, *console, options);
    } catch (const QuitRequest& quit) {
        return exit_status_of(quit.reason);
    }
}

// The exit status of a run, once its console is put away: a run that a quit
// signal ended ends by that signal instead, as a program that did not catch
// it would. A failure keeps its status, whatever came during its report.
int ended(int status) {
    using namespace numerov;
    std::fputs(pictures_summary.c_str(), stderr);
    if (const auto signal = pending_quit_signal(); signal && status == exit_status_of(*signal)) {
        end_by_pending_quit_signal();
    }
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace numerov;
    const ParsedCommandLine parsed = parse_command_line(argc, argv);
    if (!parsed.error.empty()) return refuse_command_line(parsed.error);
    const CommandLine& options = parsed.options;
    if (options.help || options.version) {
        const std::string text = options.help ? help_text(installed_doc_folder()) : version_message();
        return cli::write_standard_output(program_name, text) ? exit_status::normal : cli::output_failed;
    }
    if (options.screens_folder) {
        if (const std::string why = unusable_folder(*options.screens_folder); !why.empty()) {
            return refuse_command_line("cannot save pictures in '" + *options.screens_folder + "': " + why);
        }
    }

    // A reader that closes the output, or a results file on a pipe nobody
    // reads, shows up as a failed write instead of ending the program; so
    // does a file that would pass the file size limit (ulimit -f), which is
    // told as the failure it is.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    install_quit_signal_handlers();
    ScreenModel screen;

    const bool stream = options.console == ConsoleChoice::Stream ||
                        (options.console == ConsoleChoice::Automatic && detect_io_mode().stream());
    if (stream) return ended(run_stream(screen, options));

    // The window where a display opens; the terminal itself where none does
    // (over SSH, say) and both ends are a terminal.
    NoScreen no_screen;
    no_screen.asked = options.console;
    no_screen.input_is_terminal = isatty(STDIN_FILENO) == 1;
    no_screen.output_is_terminal = isatty(STDOUT_FILENO) == 1;
    std::string why_not;
    if (options.console != ConsoleChoice::Terminal) {
#ifdef NUMEROV_HAS_WINDOW
        if (const auto status = run_on_module(ConsoleModule::Window, screen, options, why_not)) return ended(*status);
#else
        why_not = "this build has no window";
#endif
        no_screen.window_why_not = why_not;
        if (options.console == ConsoleChoice::Window) return report_no_screen(no_screen);
    }
    std::string terminal_why_not;
    if (const auto status = run_on_module(ConsoleModule::Terminal, screen, options, terminal_why_not)) {
        return ended(*status);
    }
    no_screen.terminal_why_not = terminal_why_not;
    return report_no_screen(no_screen);
}
