#pragma once
// Whether the program is asked to end (a quit signal, a closed terminal):
// the process's quit signals in the programs, a scripted one in tests.
// Whoever must notice a quit gets one passed in; nothing looks at the
// signals behind its back. How a wait notices one is the adapters' concern
// (services/descriptor_quit_watch.h).
#include <optional>

#include "core/quit_request.h"

namespace numerov {

class QuitWatch {
public:
    virtual ~QuitWatch() = default;

    // The first quit asked for, if any; it stays pending once asked.
    virtual std::optional<QuitReason> pending() const = 0;

    // Throws QuitRequest when a quit is pending.
    void throw_if_pending() const {
        if (const auto reason = pending()) throw QuitRequest{*reason};
    }
};

}  // namespace numerov
