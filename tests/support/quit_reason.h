#pragma once
// The reason of the QuitRequest that `action` raises; none when it raises none.
#include <optional>

#include "core/quit_request.h"

namespace numerov::testing {

template <typename Action>
std::optional<QuitReason> quit_reason_of(Action action) {
    try {
        action();
    } catch (const QuitRequest& request) {
        return request.reason;
    }
    return std::nullopt;
}

}  // namespace numerov::testing
