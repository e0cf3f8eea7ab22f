#include "programs/start/console_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/program_conventions.h"
#include "consoles/screens_recorder.h"
#include "core/fault.h"
#include "dialogue/program.h"
#include "services/dialogue_language.h"
#include "services/install_layout.h"
#include "services/posix_file_system.h"
#include "services/quit_signals.h"
#include "services/system_clock.h"
#include "programs/start/console_route.h"
#include "programs/start/hand_over.h"
#include "services/io_mode.h"

namespace numerov {

namespace {

constexpr const char* program_name = "numerov";

// The folder for --screens must be there and writable before anything runs,
// so that a typing error in its name does not cost a whole session.
std::string unusable_folder(const std::string& folder) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISDIR(status.st_mode)) return "not a folder";
    if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

}  // namespace

ProgramStart start_program(int argc, char* argv[]) {
    const ParsedCommandLine parsed = parse_command_line(argc, argv);
    ProgramStart start{parsed.options, std::nullopt};
    if (!parsed.error.empty()) {
        start.finished = cli::refuse(program_name, parsed.error);
    } else if (start.options.help || start.options.version) {
        const std::string text = start.options.help ? help_text(installed_doc_folder()) : version_message();
        start.finished = cli::write_standard_output(program_name, text) ? exit_status::normal : cli::output_failed;
    } else if (start.options.screens_folder) {
        if (const std::string why = unusable_folder(*start.options.screens_folder); !why.empty()) {
            start.finished =
                cli::refuse(program_name, "cannot save pictures in '" + *start.options.screens_folder + "': " + why);
        }
    }
    if (start.finished) return start;
    // A reader that closes the output, or a results file on a pipe nobody
    // reads, shows up as a failed write instead of ending the program; so
    // does a file that would pass the file size limit (ulimit -f), which is
    // told as the failure it is.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    return start;
}

RunEnd run_on(ScreenModel& screen, Console& console, const DescriptorQuitWatch& quit, const CommandLine& options) {
    SystemClock clock;
    PosixFileSystem files(quit, program_name);
    const LanguageChoice language = choose_language(options.language);
    if (!language.warning.empty()) std::fprintf(stderr, "%s: %s\n", program_name, language.warning.c_str());
    const DialogueTexts& texts = texts_in(language.language);
    if (!options.screens_folder) return {run_program(screen, console, clock, files, texts), {}};
    ScreensRecorder recorder(console, screen, *options.screens_folder);
    const int status = run_program(screen, recorder, clock, files, texts);
    return {status == exit_status::normal && recorder.failed() ? exit_status::failure : status,
            recorder.where_pictures_went()};
}

std::optional<RunEnd> run_on_opened(ConsoleOpener open, const CommandLine& options, QuitSignals& quit,
                                    std::string& why_not) {
    ScreenModel screen;
    try {
        const std::unique_ptr<Console> console = open(screen, quit, why_not);
        if (!console) return std::nullopt;
        return run_on(screen, *console, quit, options);
    } catch (const QuitRequest& request) {
        return RunEnd{exit_status_of(request.reason), {}};
    }
}

namespace {

// The exit status of a run, once its console is put away: what --screens
// saved is said first; a run that a quit signal ended ends by that signal
// instead, as a program that did not catch it would. A failure keeps its
// status, whatever came during its report.
int ended(const RunEnd& end, const QuitSignals& quit_signals) {
    std::fputs(end.pictures_summary.c_str(), stderr);
    if (const auto signal = quit_signals.pending(); signal && end.status == exit_status_of(*signal)) {
        quit_signals.end_process_by_pending();
    }
    return end.status;
}

// Without a screen there is nothing to report on: the report goes to the
// terminal, without its key wait, and standard error says why and what to do.
int report_no_screen(NoScreen what) {
    what.input_is_terminal = isatty(STDIN_FILENO) == 1;
    what.output_is_terminal = isatty(STDOUT_FILENO) == 1;
    const std::string report = "\n" + std::string(message::illegal_function_call) + "\n";
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program_name, no_screen_message(what).c_str());
    return exit_status::failure;
}

struct Refusal {
    WindowRefusal kind;
    std::string why;
};

// Replaces this process by the program of `console`, found beside this one,
// with the same arguments and the hand-over's options. Returns only when
// that cannot be done, with the reason. It never starts the file it runs
// as (an alias of another name, a copy under the other's name): that
// would start itself over and over.
Refusal hand_over_to(ConsoleChoice console, ConsoleChoice own, const HandedOver& handed_over, char* argv[]) {
    const char* program = program_of(console);
    std::vector<std::string> arguments = hand_over_options(handed_over);
    for (int i = 1; argv[i]; ++i) {
        if (!is_hand_over_option(argv[i])) arguments.emplace_back(argv[i]);
    }
    // The window comes in a package of its own; the others are the
    // program's own package.
    const char* package = console == ConsoleChoice::Window ? program : "numerov";
    const ProgramRefusal refusal = run_beside(program, package, program_of(own), arguments);
    return {refusal.missing ? WindowRefusal::Missing : WindowRefusal::CannotStart, refusal.why};
}

bool display_named() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(variable); value && *value) return true;
    }
    return false;
}

// The console wanted: the one named on the command line; else the one the
// program handing over chose automatically; else numerov's automatic choice
// (the stream where the input or output is redirected or the terminal shows
// only lines); else the program's own, as its name asks for it.
ConsoleChoice wanted_console(ConsoleChoice own, const CommandLine& options) {
    if (options.console != ConsoleChoice::Automatic || options.handed_over.automatic) return options.console;
    if (own != ConsoleChoice::Stream) return own;
    return detect_io_mode().stream() || dumb_terminal(std::getenv("TERM")) ? ConsoleChoice::Stream
                                                                           : ConsoleChoice::Automatic;
}

}  // namespace

int console_program_main(ConsoleChoice own, OwnConsole run_own, int argc, char* argv[]) {
    const ProgramStart start = start_program(argc, argv);
    if (start.finished) return *start.finished;
    const CommandLine& options = start.options;
    const ConsoleChoice wanted = wanted_console(own, options);
    HandedOver handed_over = options.handed_over;
    handed_over.automatic = wanted == ConsoleChoice::Automatic;
    NoScreen no_screen;
    no_screen.asked = wanted;
    no_screen.window_refusal = handed_over.window_refusal;
    no_screen.window_why_not = handed_over.window_why_not;
    // Why each console tried could not be had; the stream's program, asked
    // for from another, counts as this program's own console.
    auto refused = [&](ConsoleChoice console, const Refusal& refusal) {
        if (console == ConsoleChoice::Stream) console = own;
        if (console == ConsoleChoice::Window) {
            handed_over.window_refusal = no_screen.window_refusal = refusal.kind;
            handed_over.window_why_not = no_screen.window_why_not = refusal.why;
        } else {
            no_screen.terminal_why_not = refusal.why;
        }
    };
    std::optional<ConsoleChoice> tried;
    if (handed_over.window_refusal != WindowRefusal::NotTried) tried = ConsoleChoice::Window;
    while (const std::optional<ConsoleChoice> next = next_console(wanted, tried)) {
        tried = next;
        if (*next == own) {
            std::string why_not;
            QuitSignals quit_signals;
            if (const auto end = run_own(options, quit_signals, why_not)) return ended(*end, quit_signals);
            // A quit asked for while the console would not open wins over
            // going on to the next.
            quit_signals.end_process_by_pending();
            refused(own, {WindowRefusal::NoDisplay, why_not});
            continue;
        }
        const Refusal refusal = hand_over_to(*next, own, handed_over, argv);
        refused(*next, refusal);
        if (*next == ConsoleChoice::Window && refusal.kind == WindowRefusal::Missing && display_named() &&
            next_console(wanted, tried) == ConsoleChoice::Terminal) {
            // Not silently elsewhere where a display is: once, before the
            // terminal's program takes the screen.
            std::fprintf(stderr, "%s: the screen is shown in the terminal: the window comes with the package %s, "
                                 "which is not installed\n", program_name, program_of(ConsoleChoice::Window));
        }
    }
    return report_no_screen(no_screen);
}

}  // namespace numerov
