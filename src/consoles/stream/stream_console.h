#pragma once
// The console of a redirected run: keys are read in blocks from an input
// descriptor as UTF-8, printed text goes out as UTF-8 to an output descriptor.
// Nothing of the screen is shown; what the line editor refuses is told on the
// error descriptor, since a stream cannot beep.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ports/console.h"
#include "consoles/stream/stream_key_decoder.h"
#include "services/descriptor_quit_watch.h"
#include "text/cp437.h"

namespace numerov {

class StreamConsole final : public Console, public Transcript {
public:
    // SIGPIPE must be ignored (the program does so at its start), so that a
    // closed reader of the output shows up as a failed write. Its waits for
    // input and output end when `quit` reports a quit.
    StreamConsole(const DescriptorQuitWatch& quit, int in_fd, int out_fd, int error_fd = 2)
        : m_quit(quit), m_in_fd(in_fd), m_out_fd(out_fd), m_error_fd(error_fd) {}
    StreamConsole(const StreamConsole&) = delete;
    StreamConsole& operator=(const StreamConsole&) = delete;
    // Writes out what is still buffered, if the output takes it at once.
    ~StreamConsole() override;

    // Leaves the progress counter's lines out of the output (--quiet).
    void leave_out_progress() { m_leaves_out_progress = true; }

    // Its transcript is what it writes out.
    Transcript* transcript() override { return this; }

    // These raise QuitRequest when the output fails (BrokenPipe for a reader
    // that left, OutputFailed otherwise, with one line on the error
    // descriptor) or when a quit arrives while the output is full.
    void text_printed(std::string_view cp437) override;
    void line_end_printed() override;
    // The answer goes out with its line end.
    void answer_entered(std::string_view cp437) override;
    void answer_broken_off(std::string_view typed_so_far) override { text_printed(typed_so_far); }
    // One line on the error descriptor: the report and the question it
    // ended at, `numerov: Overflow at "Radio maximo de calculo="`.
    void failure_reported(std::string_view report) override;
    void progress_line_starts() override { m_in_progress_line = true; }
    void progress_line_ends() override { m_in_progress_line = false; }
    // Only answers a pending quit.
    void let_events_run() override;

    Key wait_key() override;
    void discard_typed_ahead() override {}
    // Reads up to the end of the next line.
    Key wait_to_go_on() override;
    // Nobody watches a stream: the program ends with the report.
    void failure_report_shown(const std::function<void()>&) override {}

    // One line on the error descriptor naming the key and the question.
    void key_refused(const Key& key) override;
    void beep() override {}
    void pause_briefly() override {}

    // Writes out the buffered output, waiting for the output as long as no
    // quit is pending.
    void flush();

    // The end of the run: writes out the rest (without waiting once a quit
    // is pending) and puts a seekable input's offset back after the
    // last byte used. The way the output failed, if it did (here or before).
    std::optional<QuitReason> finish();

private:
    static constexpr std::size_t input_block = 65536;

    void write_out(bool waits);
    void output_failed(int error_number);
    bool fill_input();
    void tell(std::string_view what);

    const DescriptorQuitWatch& m_quit;
    int m_in_fd = 0;
    int m_out_fd = 1;
    int m_error_fd = 2;
    std::string m_output;
    std::optional<QuitReason> m_output_failure;
    // Not cleared: only what read(2) filled is ever looked at.
    std::array<std::uint8_t, input_block> m_input;
    std::size_t m_input_used = 0;
    std::size_t m_input_size = 0;
    bool m_input_ended = false;
    StreamKeyDecoder m_keys;
    // The text printed on the current line (code page 437): the question.
    std::string m_current_line;
    // The question of the last key read, named when a failure is reported.
    std::string m_last_question;
    bool m_cut_told = false;
    bool m_leaves_out_progress = false;
    bool m_in_progress_line = false;
};

}  // namespace numerov
