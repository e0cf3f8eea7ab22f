#pragma once
// SIGINT, SIGTERM and SIGHUP end the program, but only at a point where the
// driver can write out the results file and restore the display. While a
// QuitSignals lives, their handlers only record the signal (without
// SA_RESTART, so a blocking call returns with EINTR); the consoles and files
// it is passed to look at it whenever they wait, write or answer events and
// then throw QuitRequest with the matching reason.
#include <csignal>
#include <optional>

#include "services/descriptor_quit_watch.h"

namespace numerov {

class QuitSignals final : public DescriptorQuitWatch {
public:
    // Installs the handlers. They are the process's: one QuitSignals at a
    // time (a second raises std::logic_error).
    QuitSignals();
    // Gives the signals back their default actions, and forgets one received.
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    std::optional<QuitReason> pending() const override;
    // The quit signals stay blocked from the look at the pending signal until
    // ppoll unblocks them atomically, so one that arrives just before the
    // wait still ends it.
    Readiness wait_for(int fd, short events, int timeout_ms) const override;
    void wake_through(int fd) override;

    // Ends the process by the pending quit signal, as if it had not been
    // caught: its default action is restored and it is raised again, so that
    // a parent that asks how the program ended (a shell loop, xargs) learns
    // that the signal ended it; its shell still shows 128 + the signal's
    // number. Returns only when no quit signal is pending. For the very end,
    // once the results file is complete or reported and the display is put
    // back.
    void end_process_by_pending() const;
};

// The quit signals, as a set to block.
sigset_t quit_signal_set();

// Every other signal whose default action ends the process, but SIGPIPE and
// SIGXFSZ, which the program ignores so that a reader that left and a file
// over the size limit show up as failed writes: a crash, SIGQUIT, SIGUSR1,
// SIGALRM, SIGXCPU, the real-time signals, ... A console that has something
// to put back first (the terminal's modes) catches these, puts it back and
// lets the signal end the program as it would have.
sigset_t fatal_signal_set();

}  // namespace numerov
