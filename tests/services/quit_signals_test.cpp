/*
 * Checks that a quit signal is remembered, ends a wait and can end the process. The children work
 * on a QuitSignals object and report through their exit status, where each nonzero code marks a
 * different failed step, or through the signal that killed them. Where the parent sends the signal
 * itself, a byte through a pipe puts the two processes in order.
 */
#include "services/quit_signals.h"

#include <csignal>
#include <poll.h>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/pipe.h"

namespace numerov {
namespace {

using testing::run_in_child;

// Every case runs in a child: the handlers are the process's.
TEST(QuitSignals, TheFirstSignalStaysPendingAndOnlyOneWatchesAtATime) {
    const int code = run_in_child([] {
        QuitSignals quit_signals;
        if (quit_signals.pending()) return 1;
        try {
            QuitSignals second;
            return 2;
        } catch (const std::logic_error&) {
        }
        // raise returns only after the handler has run, so SIGTERM is recorded before SIGINT comes
        // and must not be replaced by it.
        raise(SIGTERM);
        raise(SIGINT);
        if (quit_signals.pending() != QuitReason::Terminate) return 3;
        try {
            quit_signals.throw_if_pending();
        } catch (const QuitRequest& request) {
            return request.reason == QuitReason::Terminate ? 0 : 4;
        }
        return 5;
    });
    EXPECT_EQ(code, 0);
}

TEST(QuitSignals, ASignalBeforeTheWaitOrDuringItEndsIt) {
    const int code = run_in_child([] {
        testing::Pipe idle;
        QuitSignals quit_signals;
        if (quit_signals.wait_for(idle.read_end, POLLIN, 0) != Readiness::NotYet) return 1;
        raise(SIGHUP);
        if (quit_signals.pending() != QuitReason::Hangup) return 2;
        if (quit_signals.wait_for(idle.read_end, POLLIN, -1) != Readiness::QuitPending) return 3;
        return 0;
    });
    EXPECT_EQ(code, 0);

    testing::Pipe ready;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        testing::Pipe idle;
        QuitSignals quit_signals;
        // Sent only once the watch exists: a SIGINT arriving earlier would kill the child by its
        // default action, and WIFEXITED would be false.
        if (write(ready.write_end, "r", 1) != 1) _exit(98);
        _exit(quit_signals.wait_for(idle.read_end, POLLIN, -1) == Readiness::QuitPending &&
                      quit_signals.pending() == QuitReason::Interrupt
                  ? 0
                  : 1);
    }
    // With the parent's copy closed, a child that dies before writing gives the read an end of
    // file instead of blocking it.
    ready.close_write();
    char byte = 0;
    ASSERT_EQ(read(ready.read_end, &byte, 1), 1);
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A parent learns that the signal ended the program, as if it had not been
// caught; once the watch is gone, the signals have their default actions.
TEST(QuitSignals, TheProcessEndsByThePendingSignal) {
    for (const bool through_watch : {true, false}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (through_watch) {
                QuitSignals quit_signals;
                quit_signals.end_process_by_pending();  // none pending: returns
                raise(SIGTERM);
                quit_signals.end_process_by_pending();
            } else {
                { QuitSignals gone; }
                raise(SIGTERM);
            }
            // Reached only if the signal did not end the child; this normal exit then fails the
            // WIFSIGNALED check.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "through the watch: " << through_watch;
    }
}

}  // namespace
}  // namespace numerov
