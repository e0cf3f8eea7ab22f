#include "platform/stream_console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <unistd.h>

#include "platform/quit_signals.h"
#include "text/cp437.h"
#include "platform/typed_character.h"

namespace numerov {

namespace {

// Output is written out once this much has gathered, and before every read.
constexpr std::size_t output_buffer_bytes = 4096;

Key key_of(KeyKind kind) { return Key{kind, 0}; }

std::string code_point_name(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    std::string name = text;
    if (character == 0) name += " (NUL)";
    if (character == '\t') name += " (TAB)";
    return name;
}

std::string bytes_name(std::string_view bytes, std::string_view why) {
    std::string name = bytes.size() == 1 ? "byte" : "bytes";
    for (const char byte : bytes) {
        char text[8];
        std::snprintf(text, sizeof text, " 0x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(byte)));
        name += text;
    }
    return name + " (" + std::string(why) + ")";
}

}  // namespace

StreamConsole::~StreamConsole() {
    if (!m_output_failure && !m_output.empty()) {
        write_interruptibly(m_out_fd, m_output.data(), m_output.size(), WriteWait::NoWait);
    }
}

void StreamConsole::text_printed(std::string_view cp437) {
    m_current_line += cp437;
    if (m_output_failure) return;
    m_output += utf8_of_cp437(cp437);
    if (m_output.size() >= output_buffer_bytes) flush();
}

void StreamConsole::line_end_printed() {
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

void StreamConsole::let_events_run() { throw_if_quit_signal(); }

void StreamConsole::flush() {
    write_out(true);
    throw_if_quit_signal();
}

// Sends the buffer; what the output does not take is dropped with it. The
// first failure is told and raised once; later output goes nowhere.
void StreamConsole::write_out(bool waits) {
    if (m_output_failure || m_output.empty()) return;
    const WriteOutcome outcome = write_interruptibly(m_out_fd, m_output.data(), m_output.size(),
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
    write_interruptibly(m_error_fd, line.data(), line.size(), WriteWait::UntilQuit);
}

std::optional<QuitReason> StreamConsole::finish() {
    try {
        write_out(!pending_quit_signal());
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
    write_interruptibly(m_error_fd, line.data(), line.size(), WriteWait::UntilQuit);
}

void StreamConsole::key_refused(const Key& key) {
    if (key.kind == KeyKind::Character) {
        // Only a character past the answer's limit is refused: told once.
        if (!m_cut_told) tell("answer cut at 255 characters");
        m_cut_told = true;
        return;
    }
    tell("refused " + (m_refused.empty() ? std::string("key") : m_refused));
}

Key StreamConsole::wait_key() { return *next_key(Wait::Block); }

std::optional<Key> StreamConsole::poll_key() { return next_key(Wait::None); }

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

Key StreamConsole::refused(std::string description) {
    m_refused = std::move(description);
    return key_of(KeyKind::Unmappable);
}

// The stream cannot beep: a refused character is named instead.
Key StreamConsole::key_of_character(char32_t character) {
    const Key key = key_of_typed_character(character);
    if (key.kind == KeyKind::Unmappable) return refused(code_point_name(character));
    return key;
}

std::optional<Key> StreamConsole::next_key(Wait wait) {
    const std::optional<Key> key = decoded_key(wait);
    if (!key) return key;
    if (key->kind == KeyKind::EndOfInput) {
        if (!m_line_has_keys) return key;
        // A last line without its line end ends as any other.
        m_line_has_keys = false;
        return key_of(KeyKind::Enter);
    }
    m_line_has_keys = key->kind != KeyKind::Enter;
    return key;
}

std::optional<Key> StreamConsole::decoded_key(Wait wait) {
    for (;;) {
        const int byte = next_byte(wait);
        if (byte == nothing_ready) return std::nullopt;
        if (m_utf8.in_sequence()) {
            if (byte == end_of_input) {
                m_utf8.break_off();
                return refused(bytes_name(m_sequence, "UTF-8 cut short"));
            }
            switch (m_utf8.feed(static_cast<std::uint8_t>(byte))) {
            case Utf8Decoder::Step::Incomplete:
                m_sequence += static_cast<char>(byte);
                continue;  // a poll may find the rest missing yet: the decoder keeps it
            case Utf8Decoder::Step::Character:
                return key_of_character(m_utf8.character());
            case Utf8Decoder::Step::BrokenOff:
            case Utf8Decoder::Step::Invalid:
                // The sequence broke off: it is refused, and the byte that
                // broke it starts the next key.
                --m_input_used;
                return refused(bytes_name(m_sequence, "UTF-8 cut short"));
            }
        }
        if (byte == end_of_input) return key_of(KeyKind::EndOfInput);
        const bool after_carriage_return = m_after_carriage_return;
        m_after_carriage_return = false;
        switch (byte) {
        case '\r':
            m_after_carriage_return = true;
            return key_of(KeyKind::Enter);
        case '\n':
            if (after_carriage_return) continue;  // the second half of a CR LF line end
            return key_of(KeyKind::Enter);
        case 0x08:
        case 0x7F:
            return key_of(KeyKind::Backspace);
        case 0x1B:
            return key_of(KeyKind::Escape);
        case 0x03:
            return key_of(KeyKind::CtrlC);
        default:
            break;
        }
        if (byte < 0x20) return refused(code_point_name(static_cast<char32_t>(byte)));
        switch (m_utf8.feed(static_cast<std::uint8_t>(byte))) {
        case Utf8Decoder::Step::Incomplete:
            m_sequence.assign(1, static_cast<char>(byte));
            continue;
        case Utf8Decoder::Step::Character:
            return key_of_character(m_utf8.character());
        case Utf8Decoder::Step::Invalid:
        case Utf8Decoder::Step::BrokenOff:
            return refused(bytes_name(std::string(1, static_cast<char>(byte)), "not UTF-8"));
        }
    }
}

int StreamConsole::next_byte(Wait wait) {
    if (m_input_used == m_input_size && !fill_input(wait)) {
        return m_input_ended ? end_of_input : nothing_ready;
    }
    return m_input[m_input_used++];
}

// Reads the next block of input: true when there is one, false at the end of
// the input or, without waiting, when nothing is ready yet. A quit signal
// that arrives before or during the wait is thrown.
bool StreamConsole::fill_input(Wait wait) {
    if (m_input_ended) return false;
    flush();
    for (;;) {
        switch (wait_for_descriptor(m_in_fd, POLLIN, wait == Wait::Block ? -1 : 0)) {
        case Readiness::QuitPending:
            throw_if_quit_signal();
            break;
        case Readiness::NotYet:
            return false;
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
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (wait == Wait::None) return false;
            continue;  // a non-blocking descriptor with nothing after all
        }
        // The end of the input, or an input that cannot be read any more.
        m_input_ended = true;
        return false;
    }
}

}  // namespace numerov
