#pragma once
// A console that shows nothing and has no keys: what the benchmarks measure
// is the screen model's cost, not a display's.
#include <functional>
#include <optional>
#include <string_view>

#include "platform/console.h"

namespace numerov::bench {

class SilentConsole final : public Console {
public:
    void text_printed(std::string_view) override {}
    void line_end_printed() override {}
    void answer_entered(std::string_view) override {}
    void answer_broken_off(std::string_view) override {}
    void let_events_run() override {}
    Key wait_key() override { return {KeyKind::EndOfInput, 0}; }
    Key wait_to_go_on() override { return wait_key(); }
    void failure_report_shown(const std::function<void()>&) override {}
    std::optional<Key> poll_key() override { return std::nullopt; }
    void discard_typed_ahead() override {}
    void beep() override {}
    void pause_briefly() override {}
};

}  // namespace numerov::bench
