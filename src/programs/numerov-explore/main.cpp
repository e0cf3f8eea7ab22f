// numerov-explore: the explore view of `numerov --explore`, which hands
// over to it. With --export it writes the view of its command line's
// calculation to a file and exits; otherwise it shows the view live.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "cli/explore_command_line.h"
#include "cli/program_conventions.h"
#include "explore/describe.h"
#include "explore_front/view_files.h"
#include "explore_front/explore_start.h"
#include "explore_terminal/explore_terminal.h"
#include "programs/start/hand_over.h"
#include "services/dialogue_language.h"

namespace {

constexpr const char* program_name = "numerov";

// The window's program where a display is named or the window is asked
// for; else, or where that program cannot start, the terminal.
int show(numerov::explore::ExploreState& state, const numerov::ExploreCommandLine& options, int argc, char* argv[]) {
    using namespace numerov;
    const ConsoleChoice console = options.console;
    // Where the window's program gave the view back, why it did.
    std::string window_why_not = options.handed_over.window_why_not;
    if (console != ConsoleChoice::Terminal) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (console == ConsoleChoice::Window || (display && *display) || (wayland && *wayland)) {
            const std::vector<std::string> arguments(argv + 1, argv + argc);
            window_why_not =
                run_beside(explore::explore_window_program, "numerov-window", "numerov-explore", arguments).why;
            if (console == ConsoleChoice::Window) {
                std::fprintf(stderr, "%s: %s\n", program_name, window_why_not.c_str());
                return 1;
            }
        }
    }
    std::string why_not;
    if (const auto status = explore::run_explore_terminal(state, why_not)) return *status;
    if (!window_why_not.empty()) why_not = window_why_not + "; " + why_not;
    std::fprintf(stderr, "%s: %s\n", program_name, why_not.c_str());
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace numerov;
    const ParsedExploreCommandLine parsed =
        parse_explore_command_line(argc, argv, explore::ExploreState::default_input());
    if (!parsed.error.empty()) return cli::refuse(program_name, parsed.error);
    const ExploreCommandLine& options = parsed.options;
    if (options.help || options.version) {
        const std::string text = options.help ? explore_help_text() : cli::version_text(program_name);
        return cli::write_standard_output(program_name, text) ? 0 : cli::output_failed;
    }
    const LanguageChoice language = choose_language(options.language);
    if (!language.warning.empty()) std::fprintf(stderr, "%s: %s\n", program_name, language.warning.c_str());

    explore::ExploreState state;
    state.language = language.language;
    state.input = options.input;
    explore::refresh(state);

    if (options.export_path) {
        const std::string& path = *options.export_path;
        try {
            const explore::ViewDescription view =
                explore::describe(state, explore::export_width_px, explore::export_height_px);
            explore::write_whole_file(path, explore::view_bytes(view, explore::format_of(path)));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", program_name, cli::printable(path).c_str(), e.what());
            return 1;
        }
        return 0;
    }
    return show(state, options, argc, argv);
}
