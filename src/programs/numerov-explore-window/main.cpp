// numerov-explore-window: the explore view in a window (SDL2), which
// numerov-explore hands over to. Where no window opens it hands back to
// numerov-explore for the terminal, unless the window was asked for.
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/explore_command_line.h"
#include "cli/program_conventions.h"
#include "consoles/window/display_probe.h"
#include "consoles/window/video_start.h"
#include "core/quit_request.h"
#include "explore/explore_state.h"
#include "explore_front/explore_start.h"
#include "explore_window/explore_window.h"
#include "programs/start/hand_over.h"
#include "services/dialogue_language.h"
#include "services/quit_signals.h"

namespace {

constexpr const char* program_name = "numerov";

// numerov-explore in place of this program, with the same arguments and
// `extra` after them (which say why the window was not had); returns only on
// failure, with the reason.
std::string hand_back(int argc, char* argv[], std::vector<std::string> extra) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        if (!numerov::is_hand_over_option(argv[i])) arguments.emplace_back(argv[i]);
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return numerov::run_beside("numerov-explore", "numerov", numerov::explore::explore_window_program, arguments).why;
}

// SDL's video started as the dialogue's window starts it: on a real display,
// one that takes the connection and never answers given up within the
// bound. False with the reason when there is none; a quit meanwhile ends
// the program by its signal.
bool start_window_video(std::string& why_not) {
    using namespace numerov;
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); !driver || std::string_view(driver) == "x11") {
        QuitSignals quit;
        try {
            if (const std::string silent = unanswering_display(quit); !silent.empty()) {
                why_not = "no display (" + silent + ")";
                return false;
            }
        } catch (const QuitRequest&) {
            quit.end_process_by_pending();
            std::exit(1);
        }
    }
    return start_video(why_not);
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace numerov;
    const ParsedExploreCommandLine parsed =
        parse_explore_command_line(argc, argv, explore::ExploreState::default_input());
    if (!parsed.error.empty()) return cli::refuse(program_name, parsed.error);
    const ExploreCommandLine& options = parsed.options;
    if (options.help || options.version || options.export_path || options.console == ConsoleChoice::Terminal) {
        std::fprintf(stderr, "%s: %s\n", program_name, hand_back(argc, argv, {}).c_str());
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::string why_not;
    if (start_window_video(why_not)) {
        explore::ExploreState state;
        state.language = choose_language(options.language).language;
        state.input = options.input;
        explore::refresh(state);
        if (const auto status = explore::run_explore_window(state, why_not)) return *status;
    }
    if (options.console == ConsoleChoice::Window) {
        std::fprintf(stderr, "%s: %s\n", program_name, why_not.c_str());
        return 1;
    }
    HandedOver refused;
    refused.window_refusal = WindowRefusal::NoDisplay;
    refused.window_why_not = why_not;
    std::vector<std::string> extra = hand_over_options(refused);
    extra.emplace_back("--terminal");
    std::fprintf(stderr, "%s: %s; %s\n", program_name, why_not.c_str(), hand_back(argc, argv, extra).c_str());
    return 1;
}
