// numerov-window: numerov's dialogue on its screen in a window (SDL2). Where
// numerov chose it for the automatic choice, it hands over to
// numerov-terminal when no display opens; asked for by name or with
// --window, it says so and fails. Another console named on its command line
// goes to that console's program.
#include <optional>
#include <string>

#include "consoles/window/window_console.h"
#include "programs/start/console_program.h"

namespace {

std::optional<numerov::RunEnd> run_window(const numerov::CommandLine& options, numerov::QuitSignals& quit,
                                          std::string& why_not) {
    return numerov::run_on_opened(numerov::open_window_console, options, quit, why_not);
}

}  // namespace

int main(int argc, char* argv[]) {
    return numerov::console_program_main(numerov::ConsoleChoice::Window, run_window, argc, argv);
}
