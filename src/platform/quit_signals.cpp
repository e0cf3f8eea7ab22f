#include "platform/quit_signals.h"

#include <csignal>

namespace numerov {

namespace {

// The first quit signal received, 0 before any.
volatile std::sig_atomic_t g_quit_signal = 0;

extern "C" void record_quit_signal(int signal_number) {
    if (g_quit_signal == 0) {
        g_quit_signal = signal_number;
    }
}

}  // namespace

void install_quit_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = record_quit_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read must return with EINTR so that the
    // console gets to look at the signal.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

std::optional<QuitReason> pending_quit_signal() {
    switch (g_quit_signal) {
    case SIGINT:
        return QuitReason::Interrupt;
    case SIGTERM:
        return QuitReason::Terminate;
    default:
        return std::nullopt;
    }
}

void throw_if_quit_signal() {
    if (const auto reason = pending_quit_signal()) {
        throw QuitRequest{*reason};
    }
}

}  // namespace numerov
