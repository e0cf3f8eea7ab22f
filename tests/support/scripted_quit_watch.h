#pragma once
// A quit watch that the test drives, so that a console's or a file's way out
// of a wait is tested without signals: a quit is asked for now (as a signal
// received before the call), or at the first wait that would block (as one
// that arrives while the program waits for a reader or a key). Waits that
// nothing scripted ends poll the real descriptor; one that would last past
// ten seconds fails the test instead of hanging it.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "services/descriptor_quit_watch.h"

namespace numerov::testing {

class ScriptedQuitWatch final : public DescriptorQuitWatch {
public:
    void ask(QuitReason reason) {
        if (!m_reason) m_reason = reason;
        if (m_wakeup_fd >= 0) {
            const char byte = 0;
            EXPECT_EQ(::write(m_wakeup_fd, &byte, 1), 1);
        }
    }
    void ask_when_blocked(QuitReason reason) { m_when_blocked = reason; }

    std::optional<QuitReason> pending() const override { return m_reason; }

    Readiness wait_for(int fd, short events, int timeout_ms) const override {
        ++m_waits;
        if (m_reason) return Readiness::QuitPending;
        pollfd descriptor{fd, events, 0};
        if (::poll(&descriptor, 1, 0) > 0) return Readiness::Ready;
        if (m_when_blocked) {
            ++m_blocked_waits;
            m_reason = m_when_blocked;
            return Readiness::QuitPending;
        }
        constexpr int longest_ms = 10'000;
        const int limit = timeout_ms < 0 ? longest_ms : std::min(timeout_ms, longest_ms);
        if (::poll(&descriptor, 1, limit) > 0) return Readiness::Ready;
        if (timeout_ms >= 0 && timeout_ms <= longest_ms) return Readiness::NotYet;
        ADD_FAILURE() << "a wait on descriptor " << fd << " that nothing ends";
        m_reason = QuitReason::Terminate;
        return Readiness::QuitPending;
    }

    void wake_through(int fd) override { m_wakeup_fd = fd; }

    int waits() const { return m_waits; }
    // The waits that found the descriptor not ready and the quit asked then.
    int blocked_waits() const { return m_blocked_waits; }

private:
    mutable std::optional<QuitReason> m_reason;
    std::optional<QuitReason> m_when_blocked;
    mutable int m_waits = 0;
    mutable int m_blocked_waits = 0;
    int m_wakeup_fd = -1;
};

}  // namespace numerov::testing
