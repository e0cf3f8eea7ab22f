// numerov-explore-window: the explore view in a window (SDL2), which
// numerov-explore hands over to. Where no window opens it hands back to
// numerov-explore for the terminal, unless the window was asked for.
#include <csignal>
#include <cstdio>
#include <string>

#include "cli/explore_command_line.h"
#include "cli/program_conventions.h"
#include "explore/explore_state.h"
#include "explore_front/explore_start.h"
#include "explore_window/explore_window.h"
#include "services/dialogue_language.h"

int main(int argc, char* argv[]) {
    using namespace numerov;
    constexpr const char* program_name = "numerov";
    const ParsedExploreCommandLine parsed =
        parse_explore_command_line(argc, argv, explore::ExploreState::default_input());
    if (!parsed.error.empty()) return cli::refuse(program_name, parsed.error);
    const ExploreCommandLine& options = parsed.options;
    if (options.help || options.version || options.export_path || options.console == ConsoleChoice::Terminal) {
        const std::string why = explore::start_beside("numerov-explore", argv, nullptr);
        std::fprintf(stderr, "%s: %s\n", program_name, why.c_str());
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    explore::ExploreState state;
    state.language = choose_language(options.language).language;
    state.input = options.input;
    explore::refresh(state);
    std::string why_not;
    if (const auto status = explore::run_explore_window(state, why_not)) return *status;
    if (options.console == ConsoleChoice::Window) {
        std::fprintf(stderr, "%s: %s\n", program_name, why_not.c_str());
        return 1;
    }
    const std::string why = explore::start_beside("numerov-explore", argv, "--terminal");
    std::fprintf(stderr, "%s: %s; %s\n", program_name, why_not.c_str(), why.c_str());
    return 1;
}
