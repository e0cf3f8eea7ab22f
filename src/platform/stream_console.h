#pragma once
// The console of a redirected run: keys are read byte by byte from an input
// descriptor as UTF-8, printed text goes out as UTF-8 to an output descriptor.
// Nothing of the screen is shown.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "text/cp437.h"

namespace numerov {

class StreamConsole final : public Console {
public:
    // SIGPIPE must be ignored (the program does so at its start), so that a
    // closed reader of the output shows up as a failed write.
    StreamConsole(int in_fd, int out_fd) : m_in_fd(in_fd), m_out_fd(out_fd) {}
    StreamConsole(const StreamConsole&) = delete;
    StreamConsole& operator=(const StreamConsole&) = delete;
    // Writes out what is still buffered.
    ~StreamConsole() override;

    void text_printed(std::string_view cp437) override;
    void line_end_printed() override;
    // The answer goes out with its line end.
    void answer_entered(std::string_view cp437) override;
    void answer_broken_off(std::string_view typed_so_far) override { text_printed(typed_so_far); }
    // Only answers a pending quit signal.
    void let_events_run() override;

    Key wait_key() override;
    std::optional<Key> poll_key() override;
    void discard_typed_ahead() override {}
    // Reads up to the end of the next line.
    Key wait_to_go_on() override;
    // Nobody watches a stream: the program ends with the report.
    void failure_report_shown(const std::function<void()>&) override {}

    void beep() override {}
    void pause_briefly() override {}

    // Writes out the buffered output. Write errors are dropped: there is no
    // one left to tell.
    void flush();

private:
    enum class Wait : std::uint8_t { Block, None };
    // A byte read from the input: the byte, end of input (-1), or nothing
    // ready yet (-2, only without waiting).
    static constexpr int end_of_input = -1;
    static constexpr int nothing_ready = -2;

    std::optional<Key> next_key(Wait wait);
    int next_byte(Wait wait);
    int read_byte(Wait wait);
    bool wait_readable(Wait wait);

    int m_in_fd = 0;
    int m_out_fd = 1;
    std::string m_output;
    bool m_output_failed = false;
    bool m_input_ended = false;
    bool m_after_carriage_return = false;
    // A byte read ahead while decoding that starts the next key.
    std::optional<std::uint8_t> m_pushed_back;
    // The UTF-8 sequence decoded so far, when a poll found it incomplete.
    Utf8Decoder m_utf8;
};

}  // namespace numerov
