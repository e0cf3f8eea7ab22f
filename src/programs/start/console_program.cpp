#include "programs/start/console_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/program_conventions.h"
#include "consoles/screens_recorder.h"
#include "core/fault.h"
#include "dialogue/program.h"
#include "services/dialogue_language.h"
#include "services/install_layout.h"
#include "services/posix_file_system.h"
#include "services/quit_signals.h"
#include "services/system_clock.h"

namespace numerov {

namespace {

constexpr const char* program_name = "numerov";

// What --screens saved, said when the run has ended.
std::string pictures_summary;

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

int run_on(ScreenModel& screen, Console& console, const QuitWatch& quit, const CommandLine& options) {
    SystemClock clock;
    PosixFileSystem files(quit, program_name);
    const LanguageChoice language = choose_language(options.language);
    if (!language.warning.empty()) std::fprintf(stderr, "%s: %s\n", program_name, language.warning.c_str());
    const DialogueTexts& texts = texts_in(language.language);
    if (!options.screens_folder) return run_program(screen, console, clock, files, texts);
    ScreensRecorder recorder(console, screen, *options.screens_folder);
    const int status = run_program(screen, recorder, clock, files, texts);
    pictures_summary = recorder.where_pictures_went();
    return status == exit_status::normal && recorder.failed() ? exit_status::failure : status;
}

std::optional<int> run_on_opened(ConsoleOpener open, ScreenModel& screen, QuitWatch& quit,
                                 const CommandLine& options, std::string& why_not) {
    try {
        const std::unique_ptr<Console> console = open(screen, quit, why_not);
        if (!console) return std::nullopt;
        return run_on(screen, *console, quit, options);
    } catch (const QuitRequest& quit) {
        return exit_status_of(quit.reason);
    }
}

int ended(int status, const QuitSignals& quit_signals) {
    std::fputs(pictures_summary.c_str(), stderr);
    if (const auto signal = quit_signals.pending(); signal && status == exit_status_of(*signal)) {
        quit_signals.end_process_by_pending();
    }
    return status;
}

int report_no_screen(NoScreen what) {
    what.input_is_terminal = isatty(STDIN_FILENO) == 1;
    what.output_is_terminal = isatty(STDOUT_FILENO) == 1;
    const std::string report = "\n" + std::string(message::illegal_function_call) + "\n";
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program_name, no_screen_message(what).c_str());
    return exit_status::failure;
}

std::string hand_over_to(const char* program, char* argv[]) {
    const std::string folder = executable_folder();
    if (folder.empty()) return std::string("cannot find ") + program + ": /proc is not mounted";
    const std::string path = (std::filesystem::path(folder) / program).string();
    // Named by its own path, so that what the dynamic loader says of a
    // library it lacks names the program that needs it. The exec itself
    // tells whether it may run (access(2) would ask with the real user's
    // rights, not those the exec uses).
    argv[0] = const_cast<char*>(path.c_str());
    execv(path.c_str(), argv);
    if (errno == ENOENT) {
        // The window comes in a package of its own; the others are the
        // program's own package.
        const std::string package = std::string(program) == window_program ? window_program : "numerov";
        return "the " + std::string(program) + " program " + path + " is missing: the package " + package +
               " brings it";
    }
    return "cannot start " + path + ": " + std::strerror(errno);
}

int hand_over_or_report(const char* program, NoScreen no_screen, std::string NoScreen::*reason, char* argv[]) {
    no_screen.*reason = hand_over_to(program, argv);
    return report_no_screen(no_screen);
}

}  // namespace numerov
