#include "dialogue/program.h"

#include "core/break_request.h"
#include "core/fault.h"
#include "dialogue/program_flow.h"
#include "output/screen_channel.h"

namespace numerov {

namespace {

// The end of the failure report: the console decides whether someone is
// there to acknowledge it.
void await_acknowledgement(ScreenChannel& screen) {
    Console& console = screen.console();
    try {
        console.failure_report_shown([&] {
            screen.line_end();
            screen.write("Hit any key to return to system");
            console.pause_briefly();
            console.discard_typed_ahead();
            console.wait_key();
            screen.line_end();
        });
    } catch (const QuitRequest&) {
        // Closing the window is an answer too.
    }
}

void report_failure(ScreenChannel& screen, std::string_view report_message) {
    screen.line_end();
    screen.write(report_message);
    screen.line_end();
    await_acknowledgement(screen);
}

void report_break(ScreenChannel& screen) {
    screen.console().discard_typed_ahead();
    screen.write("*Break*");
    await_acknowledgement(screen);
}

}  // namespace

int run_program(ScreenModel& screen, Console& console, Clock& clock, FileSystem& files) {
    ScreenChannel channel(screen, console);
    int status = exit_status::normal;
    try {
        ProgramFlow(channel, clock, files).run();
    } catch (const Fault& fault) {
        status = exit_status::failure;
        try {
            report_failure(channel, fault.report_message());
        } catch (const QuitRequest&) {
            // A quit signal during the report ends it.
        }
    } catch (const BreakRequest&) {
        status = exit_status::interrupted;
        try {
            report_break(channel);
        } catch (const QuitRequest&) {
        }
    } catch (const QuitRequest& quit) {
        switch (quit.reason) {
        case QuitReason::WindowClosed:
            status = exit_status::normal;
            break;
        case QuitReason::Interrupt:
            status = exit_status::interrupted;
            // Reported as the break is; the quit that is under way would
            // only be raised again by the console's events.
            channel.write_without_events("*Break*");
            break;
        case QuitReason::Terminate:
            status = exit_status::terminated;
            break;
        }
    }
    screen.restore_display();
    return status;
}

}  // namespace numerov
