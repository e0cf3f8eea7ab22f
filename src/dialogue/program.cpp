#include "dialogue/program.h"

#include "core/break_request.h"
#include "core/fault.h"
#include "dialogue/program_flow.h"
#include "output/screen_channel.h"

namespace numerov {

namespace {

// The end of the failure report: the console decides whether someone is
// there to acknowledge it.
void await_acknowledgement(ScreenChannel& screen, const DialogueTexts& texts) {
    Console& console = screen.console();
    try {
        console.failure_report_shown([&] {
            screen.line_end();
            screen.write(texts.hit_any_key);
            console.pause_briefly();
            console.discard_typed_ahead();
            console.wait_key();
            screen.line_end();
        });
    } catch (const QuitRequest&) {
        // Closing the window is an answer too.
    }
}

// The report's own lines raise no events, so that a quit signal that
// arrives meanwhile cannot cut the message off; it ends the key wait.
void line_end_without_events(ScreenChannel& screen) {
    screen.screen().new_line();
    if (Transcript* transcript = screen.console().transcript()) transcript->line_end_printed();
}

void tell_the_transcript(ScreenChannel& screen, std::string_view report) {
    if (Transcript* transcript = screen.console().transcript()) transcript->failure_reported(report);
}

void report_failure(ScreenChannel& screen, std::string_view report_message, const DialogueTexts& texts) {
    tell_the_transcript(screen, report_message);
    try {
        line_end_without_events(screen);
        screen.write_without_events(report_message);
        line_end_without_events(screen);
    } catch (const QuitRequest&) {
        // The output failed or was stopped for a signal: the message is
        // written as far as the output takes it.
        return;
    }
    await_acknowledgement(screen, texts);
}

void report_break(ScreenChannel& screen, const DialogueTexts& texts) {
    screen.console().discard_typed_ahead();
    tell_the_transcript(screen, texts.break_mark);
    screen.write(texts.break_mark);
    await_acknowledgement(screen, texts);
}

}  // namespace

int exit_status_of(QuitReason reason) {
    switch (reason) {
    case QuitReason::WindowClosed:
        return exit_status::normal;
    case QuitReason::Interrupt:
        return exit_status::interrupted;
    case QuitReason::Terminate:
        return exit_status::terminated;
    case QuitReason::Hangup:
        return exit_status::hung_up;
    case QuitReason::BrokenPipe:
        return exit_status::broken_pipe;
    case QuitReason::OutputFailed:
        return exit_status::failure;
    }
    return exit_status::failure;
}

int run_program(ScreenModel& screen, Console& console, Clock& clock, FileSystem& files, const DialogueTexts& texts) {
    ScreenChannel channel(screen, console);
    int status = exit_status::normal;
    try {
        ProgramFlow(channel, clock, files, texts).run();
    } catch (const Fault& fault) {
        status = exit_status::failure;
        try {
            report_failure(channel, fault.report_message(), texts);
        } catch (const QuitRequest&) {
            // A quit signal during the report ends it.
        }
    } catch (const BreakRequest&) {
        status = exit_status::interrupted;
        try {
            report_break(channel, texts);
        } catch (const QuitRequest&) {
        }
    } catch (const QuitRequest& quit) {
        status = exit_status_of(quit.reason);
        if (quit.reason == QuitReason::Interrupt) {
            // Reported as the break is; the quit that is under way would
            // only be raised again by the console's events.
            try {
                channel.write_without_events(texts.break_mark);
            } catch (const QuitRequest&) {
            }
        }
    }
    screen.restore_display();
    return status;
}

}  // namespace numerov
