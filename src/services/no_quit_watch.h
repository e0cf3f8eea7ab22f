#pragma once
// The watch of a caller that nothing asks to quit through numerov, such as
// a library call inside another program, which keeps its own signals: no
// quit is ever pending, and waits end only when the descriptor is ready or
// the time is up.
#include "services/descriptor_quit_watch.h"

namespace numerov {

class NoQuitWatch final : public DescriptorQuitWatch {
public:
    std::optional<QuitReason> pending() const override { return std::nullopt; }
    Readiness wait_for(int fd, short events, int timeout_ms) const override;
    void wake_through(int) override {}
};

}  // namespace numerov
