// numerov-terminal: numerov's dialogue on its screen in the terminal itself
// (sixel or kitty pictures, or characters), for a terminal without a
// graphics display, as over SSH. Another console named on its command line
// goes to that console's program.
#include <optional>
#include <string>

#include "consoles/terminal/terminal_console.h"
#include "programs/start/console_program.h"

namespace {

std::optional<numerov::RunEnd> run_terminal(const numerov::CommandLine& options, numerov::QuitSignals& quit,
                                            std::string& why_not) {
    return numerov::run_on_opened(numerov::open_terminal_console, options, quit, why_not);
}

}  // namespace

int main(int argc, char* argv[]) {
    return numerov::console_program_main(numerov::ConsoleChoice::Terminal, run_terminal, argc, argv);
}
