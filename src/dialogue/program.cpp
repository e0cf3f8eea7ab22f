#include "dialogue/program.h"

#include <memory>

#include "core/break_request.h"
#include "core/fault.h"
#include "dialogue/program_flow.h"
#include "output/results_channel.h"
#include "output/screen_channel.h"

namespace numerov {

namespace {

// Every way out ends here: what the dialogue left in the results file is
// written out and the file closed. A failure while closing after another
// failure must not hide the first one, so it is dropped.
void close_quietly(std::unique_ptr<ResultsFileChannel>& results) {
    if (!results) return;
    try {
        results->close();
    } catch (const Fault&) {
    }
    results.reset();
}

// The end of the failure report: on a screen the user reads it first.
void await_acknowledgement(ScreenChannel& screen) {
    Console& console = screen.console();
    if (console.is_stream()) return;
    try {
        screen.line_end();
        screen.write("Hit any key to return to system");
        console.pause_briefly();
        console.discard_typed_ahead();
        console.wait_key();
        screen.line_end();
    } catch (const QuitRequest&) {
        // Closing the window is an answer too.
    }
}

void report_failure(ScreenChannel& screen, std::string_view report_message,
                    std::unique_ptr<ResultsFileChannel>& results) {
    screen.line_end();
    screen.write(report_message);
    screen.line_end();
    close_quietly(results);
    await_acknowledgement(screen);
}

void report_break(ScreenChannel& screen, std::unique_ptr<ResultsFileChannel>& results) {
    screen.console().discard_typed_ahead();
    screen.write("*Break*");
    close_quietly(results);
    await_acknowledgement(screen);
}

}  // namespace

int run_program(ScreenModel& screen, Console& console, Clock& clock, FileSystem& files) {
    ScreenChannel channel(screen, console);
    std::unique_ptr<ResultsFileChannel> results;
    int status = exit_status::normal;
    try {
        ProgramFlow(channel, clock, files, results).run();
        if (results) {
            results->close();
            results.reset();
        }
    } catch (const Fault& fault) {
        status = exit_status::failure;
        try {
            report_failure(channel, fault.report_message(), results);
        } catch (const QuitRequest&) {
            // A quit signal during the report ends it; the file is closed below.
        }
    } catch (const BreakRequest&) {
        status = exit_status::interrupted;
        try {
            report_break(channel, results);
        } catch (const QuitRequest&) {
        }
    } catch (const QuitRequest& quit) {
        switch (quit.reason) {
        case QuitReason::WindowClosed:
            status = exit_status::normal;
            break;
        case QuitReason::Interrupt:
            status = exit_status::interrupted;
            if (console.is_stream()) channel.write_without_events("*Break*");
            break;
        case QuitReason::Terminate:
            status = exit_status::terminated;
            break;
        }
    }
    close_quietly(results);
    screen.restore_display();
    return status;
}

}  // namespace numerov
