#include "services/no_quit_watch.h"

#include <cerrno>

#include <poll.h>

namespace numerov {

Readiness NoQuitWatch::wait_for(int fd, short events, int timeout_ms) const {
    for (;;) {
        pollfd descriptor{fd, events, 0};
        const int ready = ::poll(&descriptor, 1, timeout_ms);
        if (ready > 0) return Readiness::Ready;
        if (ready == 0) return Readiness::NotYet;
        if (errno != EINTR) return Readiness::Ready;  // let the read or write say what is wrong
    }
}

}  // namespace numerov
