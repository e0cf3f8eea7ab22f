// numerov on a web page: the same run as the native program's, on the web
// console, with the results file offered for download. The page learns the
// exit status when the run is over.
#include <emscripten.h>

#include "dialogue/program.h"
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
    const int status = run_program(screen, console, clock, files);
    page_program_ended(status);
    return status;
}
