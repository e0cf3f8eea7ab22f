#pragma once
// A console that shows nothing, keeps no transcript and has no keys: for the
// screens that nobody watches (the library's pictures), and the base of the
// test doubles and the benchmarks' console, each of which overrides only
// what it watches or scripts.
#include <functional>

#include "ports/console.h"

namespace numerov {

class NullConsole : public Console {
public:
    void let_events_run() override {}
    Key wait_key() override { return {KeyKind::EndOfInput, 0}; }
    void discard_typed_ahead() override {}
    Key wait_to_go_on() override { return wait_key(); }
    void failure_report_shown(const std::function<void()>&) override {}
    void beep() override {}
    void pause_briefly() override {}
};

}  // namespace numerov
