// numerov on a web page: the same run as the native program's, on the web
// console, with the results file offered for download. The page learns the
// exit status when the run is over.
#include <emscripten.h>

#include "dialogue/program.h"
#include "services/dialogue_language.h"
#include "services/system_clock.h"
#include "consoles/web/downloads_file_system.h"
#include "consoles/web/web_console.h"
#include "screen/screen_model.h"

namespace {

EM_JS(void, page_program_ended, (int status), { Module.page.programEnded(status); });

}  // namespace

int main() {
    using namespace numerov;
    ScreenModel screen;
    WebConsole console(screen);
    SystemClock clock;
    DownloadsFileSystem files;
    // The page chooses the dialogue's language by setting NUMEROV_LANG in
    // the module's environment before the run.
    const int status = run_program(screen, console, clock, files, texts_in(choose_language(std::nullopt).language));
    page_program_ended(status);
    return status;
}
