#pragma once

#include <csignal>
#include <cstddef>
#include <optional>

#include "ports/console.h"

namespace numerov {

// SIGINT, SIGTERM and SIGHUP end the program, but only at a point where the
// driver can write out the results file and restore the display. The handlers
// only record the signal (without SA_RESTART, so a blocking call returns with
// EINTR); the consoles look at it whenever they wait, write or answer events
// and then throw QuitRequest with the matching reason.
void install_quit_signal_handlers();

// The first quit signal received, if any; it stays pending once received.
std::optional<QuitReason> pending_quit_signal();

// A descriptor that the handlers write a byte to when a quit signal arrives
// (-1: none), so that a console sleeping in poll() on it wakes up.
void set_quit_signal_wakeup_fd(int fd);

// Throws QuitRequest when a quit signal is pending.
void throw_if_quit_signal();

// The signals above, as a set to block.
sigset_t quit_signal_set();

// Ends the process by the pending quit signal, as if it had not been caught:
// its default action is restored and it is raised again, so that a parent
// that asks how the program ended (a shell loop, xargs) learns that the
// signal ended it; its shell still shows 128 + the signal's number. Returns
// only when no quit signal is pending. For the very end, once the results
// file is complete or reported and the display is put back.
void end_by_pending_quit_signal();

// Every other signal whose default action ends the process, but SIGPIPE and
// SIGXFSZ, which the program ignores so that a reader that left and a file
// over the size limit show up as failed writes: a crash, SIGQUIT, SIGUSR1,
// SIGALRM, SIGXCPU, the real-time signals, ... A console that has something
// to put back first (the terminal's modes) catches these, puts it back and
// lets the signal end the program as it would have.
sigset_t fatal_signal_set();

enum class Readiness : unsigned char { Ready, NotYet, QuitPending };

// Waits up to `timeout_ms` (-1: without limit, 0: not at all) until `fd` is
// ready for `events` (POLLIN, POLLOUT; an error or hang-up counts as ready).
// The quit signals stay blocked from the look at the pending signal until
// ppoll unblocks them atomically, so one that arrives just before the wait
// still ends it: QuitPending then, whether the descriptor is ready or not.
Readiness wait_for_descriptor(int fd, short events, int timeout_ms);

}  // namespace numerov

namespace numerov {

// How a write waits for a descriptor that cannot take more yet.
enum class WriteWait : unsigned char {
    UntilQuit,  // as long as it takes, unless a quit signal is or becomes pending
    NoWait,     // not at all: what the descriptor cannot take at once is left
};

struct WriteOutcome {
    std::size_t written = 0;
    int error = 0;       // the errno of a failed write, 0 if none
    bool quit = false;   // stopped for a pending quit signal
    bool complete(std::size_t size) const { return written == size; }
};

// Writes `size` bytes in pieces of at most PIPE_BUF, each once the descriptor
// is writable: a pipe or FIFO with room for one takes it whole without
// blocking, so a reader that stops reading never holds the program in
// write(2) past a quit signal.
WriteOutcome write_interruptibly(int fd, const void* data, std::size_t size, WriteWait wait);

}  // namespace numerov
