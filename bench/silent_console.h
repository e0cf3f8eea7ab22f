#pragma once
// A console that shows nothing and has no keys: what the benchmarks measure
// is the screen model's cost, not a display's.
#include <optional>
#include <string_view>

#include "platform/console.h"

namespace numerov::bench {

class SilentConsole final : public Console {
public:
    bool is_stream() const override { return false; }
    void write_text(std::string_view) override {}
    void write_line_end() override {}
    void screen_changed() override {}
    Key wait_key() override { return {KeyKind::EndOfInput, 0}; }
    std::optional<Key> poll_key() override { return std::nullopt; }
    void discard_typed_ahead() override {}
    void beep() override {}
    void pause_briefly() override {}
};

}  // namespace numerov::bench
