#pragma once
// The quit watch as the POSIX adapters wait with it: a console or a file
// that waits for a descriptor (poll's fd and events) learns in the same wait
// that the program is asked to end.
#include "ports/quit_watch.h"

namespace numerov {

enum class Readiness : unsigned char { Ready, NotYet, QuitPending };

class DescriptorQuitWatch : public QuitWatch {
public:
    // Waits up to `timeout_ms` (-1: without limit, 0: not at all) until `fd`
    // is ready for `events` (POLLIN, POLLOUT; an error or hang-up counts as
    // ready). QuitPending when a quit is or becomes pending first, whether
    // the descriptor is ready or not.
    virtual Readiness wait_for(int fd, short events, int timeout_ms) const = 0;

    // A descriptor that gets a byte whenever a quit is asked for (-1: none),
    // so that a wait in poll() on its other end wakes up.
    virtual void wake_through(int fd) = 0;
};

}  // namespace numerov
