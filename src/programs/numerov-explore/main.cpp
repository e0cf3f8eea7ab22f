// numerov-explore: the explore view of `numerov --explore`, which hands
// over to it. With --export it writes the view of its command line's
// calculation to a file and exits; otherwise it shows the view live.
#include <cstdio>
#include <exception>
#include <string>

#include "cli/explore_command_line.h"
#include "cli/program_conventions.h"
#include "explore/describe.h"
#include "explore_front/view_files.h"
#include "explore_front/explore_start.h"
#include "services/dialogue_language.h"

namespace {

constexpr const char* program_name = "numerov";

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
    return explore::run_explore(state, options.console, argv);
}
