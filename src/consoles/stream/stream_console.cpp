#include "consoles/stream/stream_console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#include "services/interruptible_write.h"
#include "text/cp437.h"

namespace numerov {

namespace {

// Output is written out once this much has gathered, and before every read.
constexpr std::size_t output_buffer_bytes = 4096;

}  // namespace

StreamConsole::~StreamConsole() {
    if (!m_output_failure && !m_output.empty()) {
        write_interruptibly(m_quit, m_out_fd, m_output.data(), m_output.size(), WriteWait::NoWait);
    }
}

void StreamConsole::text_printed(std::string_view cp437) {
    if (m_leaves_out_progress && m_in_progress_line) return;
    m_current_line += cp437;
    if (m_output_failure) return;
    m_output += utf8_of_cp437(cp437);
    if (m_output.size() >= output_buffer_bytes) flush();
}

void StreamConsole::line_end_printed() {
    if (m_leaves_out_progress && m_in_progress_line) return;
    m_current_line.clear();
    if (m_output_failure) return;
    m_output += '\n';
    if (m_output.size() >= output_buffer_bytes) flush();
}

void StreamConsole::answer_entered(std::string_view cp437) {
    text_printed(cp437);
    line_end_printed();
    m_cut_told = false;
}

void StreamConsole::let_events_run() { m_quit.throw_if_pending(); }

void StreamConsole::flush() {
    write_out(true);
    m_quit.throw_if_pending();
}

// Sends the buffer; what the output does not take is dropped with it. The
// first failure is told and raised once; later output goes nowhere.
void StreamConsole::write_out(bool waits) {
    if (m_output_failure || m_output.empty()) return;
    const WriteOutcome outcome = write_interruptibly(m_quit, m_out_fd, m_output.data(), m_output.size(),
                                                     waits ? WriteWait::UntilQuit : WriteWait::NoWait);
    m_output.erase(0, outcome.written);
    if (outcome.error != 0) {
        m_output.clear();
        output_failed(outcome.error);
        throw QuitRequest{*m_output_failure};
    }
    if (!waits) m_output.clear();
}

void StreamConsole::output_failed(int error_number) {
    if (error_number == EPIPE) {
        // As the shell expects of a pipe's writer whose reader left: quietly.
        m_output_failure = QuitReason::BrokenPipe;
        return;
    }
    m_output_failure = QuitReason::OutputFailed;
    const std::string line = std::string("numerov: standard output: ") + std::strerror(error_number) + "\n";
    write_interruptibly(m_quit, m_error_fd, line.data(), line.size(), WriteWait::UntilQuit);
}

std::optional<QuitReason> StreamConsole::finish() {
    try {
        write_out(!m_quit.pending());
    } catch (const QuitRequest&) {
    }
    // What was read ahead goes back to a file, for whoever reads it next.
    const std::size_t unused = m_input_size - m_input_used;
    if (unused > 0) ::lseek(m_in_fd, -static_cast<off_t>(unused), SEEK_CUR);
    m_input_used = m_input_size = 0;
    return m_output_failure;
}

void StreamConsole::tell(std::string_view what) {
    std::string question = utf8_of_cp437(m_current_line);
    while (!question.empty() && question.back() == ' ') question.pop_back();
    const std::string line = "numerov: \"" + question + "\": " + std::string(what) + "\n";
    write_interruptibly(m_quit, m_error_fd, line.data(), line.size(), WriteWait::UntilQuit);
}

void StreamConsole::failure_reported(std::string_view report) {
    std::string question = utf8_of_cp437(m_last_question);
    while (!question.empty() && question.back() == ' ') question.pop_back();
    std::string line = "numerov: " + utf8_of_cp437(report);
    if (!question.empty()) line += " at \"" + question + "\"";
    line += '\n';
    write_interruptibly(m_quit, m_error_fd, line.data(), line.size(), WriteWait::UntilQuit);
}

void StreamConsole::key_refused(const Key& key) {
    if (key.kind == KeyKind::Character) {
        // Only a character past the answer's limit is refused: told once.
        if (!m_cut_told) tell("answer cut at 255 characters");
        m_cut_told = true;
        return;
    }
    const std::string& name = m_keys.refused_name();
    tell("refused " + (name.empty() ? std::string("key") : name));
}

Key StreamConsole::wait_key() {
    m_last_question = m_current_line;
    for (;;) {
        if (m_input_used == m_input_size && !fill_input()) return m_keys.end_of_input();
        const StreamKeyDecoder::Step step = m_keys.feed(m_input[m_input_used]);
        if (step.byte_used) ++m_input_used;
        if (step.key) return *step.key;
    }
}


Key StreamConsole::wait_to_go_on() {
    for (;;) {
        const Key key = wait_key();
        switch (key.kind) {
        case KeyKind::Enter:
        case KeyKind::CtrlBreak:
        case KeyKind::EndOfInput:
            return key;
        default:
            break;  // the rest of the line, Ctrl+C included
        }
    }
}

// Reads the next block of input: true when there is one, false at the end of
// the input. A quit that arrives before or during the wait is thrown.
bool StreamConsole::fill_input() {
    if (m_input_ended) return false;
    flush();
    for (;;) {
        switch (m_quit.wait_for(m_in_fd, POLLIN, -1)) {
        case Readiness::QuitPending:
            m_quit.throw_if_pending();
            break;
        case Readiness::NotYet:  // no time limit: only after a spurious wake-up
            continue;
        case Readiness::Ready:
            break;
        }
        const ssize_t count = ::read(m_in_fd, m_input.data(), m_input.size());
        if (count > 0) {
            m_input_used = 0;
            m_input_size = static_cast<std::size_t>(count);
            return true;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;  // nothing after all
        // The end of the input, or an input that cannot be read any more.
        m_input_ended = true;
        return false;
    }
}

}  // namespace numerov
