#pragma once
// What a console or a file watches while it waits, to learn that the
// program is asked to end: the process's quit signals in the programs
// (QuitSignals), a scripted one in tests. Whoever must notice a quit gets
// one passed in; nothing looks at the signals behind its back.
#include <optional>

#include "core/quit_request.h"

namespace numerov {

enum class Readiness : unsigned char { Ready, NotYet, QuitPending };

class QuitWatch {
public:
    virtual ~QuitWatch() = default;

    // The first quit asked for, if any; it stays pending once asked.
    virtual std::optional<QuitReason> pending() const = 0;

    // Waits up to `timeout_ms` (-1: without limit, 0: not at all) until `fd`
    // is ready for `events` (POLLIN, POLLOUT; an error or hang-up counts as
    // ready). QuitPending when a quit is or becomes pending first, whether
    // the descriptor is ready or not.
    virtual Readiness wait_for(int fd, short events, int timeout_ms) const = 0;

    // A descriptor that gets a byte whenever a quit is asked for (-1: none),
    // so that a wait in poll() on its other end wakes up.
    virtual void wake_through(int fd) = 0;

    // Throws QuitRequest when a quit is pending.
    void throw_if_pending() const {
        if (const auto reason = pending()) throw QuitRequest{*reason};
    }
};

}  // namespace numerov
