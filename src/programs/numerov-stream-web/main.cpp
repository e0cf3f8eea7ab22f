// numerov's text stream under Node: the program compiled to WebAssembly, its
// standard input and output the process's own (NODERAWFS), the same stream
// console and run as the native program's redirected run. A browser has no
// such descriptors; the page runs web_main.cpp instead.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "dialogue/program.h"
#include "services/dialogue_language.h"
#include "services/posix_file_system.h"
#include "services/quit_signals.h"
#include "consoles/stream/stream_console.h"
#include "services/system_clock.h"
#include "screen/screen_model.h"

int main(int argc, char* argv[]) {
    using namespace numerov;
    // --quiet alone, as the native stream takes it; the tests run both.
    const bool quiet = argc == 2 && (std::strcmp(argv[1], "--quiet") == 0 || std::strcmp(argv[1], "-q") == 0);
    if (argc > 2 || (argc == 2 && !quiet)) {
        std::fprintf(stderr, "numerov: the WebAssembly stream takes no option but --quiet: '%s'\n"
                             "usage: numerov-stream [--quiet] < answers\n",
                     argv[argc == 2 ? 1 : 2]);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    QuitSignals quit_signals;
    ScreenModel screen;
    StreamConsole console(quit_signals, 0, 1);
    if (quiet) console.leave_out_progress();
    SystemClock clock;
    PosixFileSystem files(quit_signals);
    const LanguageChoice language = choose_language(std::nullopt);
    if (!language.warning.empty()) std::fprintf(stderr, "numerov: %s\n", language.warning.c_str());
    const int status = run_program(screen, console, clock, files, texts_in(language.language));
    console.flush();
    return status;
}
