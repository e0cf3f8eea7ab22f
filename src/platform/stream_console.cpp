#include "platform/stream_console.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/quit_signals.h"
#include "text/cp437.h"

namespace numerov {

namespace {

// Output is written out once this much has gathered, and before every read.
constexpr std::size_t output_buffer_bytes = 4096;

Key key_of(KeyKind kind) { return Key{kind, 0}; }

Key key_of_character(char32_t character) {
    const std::optional<std::uint8_t> code = cp437_of_unicode(character);
    if (!code) {
        return key_of(KeyKind::Unmappable);
    }
    return Key{KeyKind::Character, *code};
}

}  // namespace

StreamConsole::~StreamConsole() { flush(); }

void StreamConsole::text_printed(std::string_view cp437) {
    if (m_output_failed) {
        return;
    }
    m_output += utf8_of_cp437(cp437);
    if (m_output.size() >= output_buffer_bytes) {
        flush();
    }
}

void StreamConsole::line_end_printed() {
    if (m_output_failed) {
        return;
    }
    m_output += '\n';
    if (m_output.size() >= output_buffer_bytes) {
        flush();
    }
}

void StreamConsole::answer_entered(std::string_view cp437) {
    text_printed(cp437);
    line_end_printed();
}

void StreamConsole::let_events_run() { throw_if_quit_signal(); }

void StreamConsole::flush() {
    std::size_t done = 0;
    while (!m_output_failed && done < m_output.size()) {
        const ssize_t written = ::write(m_out_fd, m_output.data() + done, m_output.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{m_out_fd, POLLOUT, 0};
            ::poll(&ready, 1, -1);
        } else {
            // A closed reader (EPIPE), a full disk, a broken device: the
            // rest of the output has nowhere to go.
            m_output_failed = true;
        }
    }
    m_output.clear();
}

Key StreamConsole::wait_key() { return *next_key(Wait::Block); }

std::optional<Key> StreamConsole::poll_key() { return next_key(Wait::None); }

Key StreamConsole::wait_to_go_on() {
    for (;;) {
        const Key key = wait_key();
        switch (key.kind) {
        case KeyKind::Enter:
        case KeyKind::CtrlC:
        case KeyKind::CtrlBreak:
        case KeyKind::EndOfInput:
            return key;
        default:
            break;  // the rest of the line
        }
    }
}

std::optional<Key> StreamConsole::next_key(Wait wait) {
    for (;;) {
        const int byte = next_byte(wait);
        if (byte == nothing_ready) {
            return std::nullopt;
        }
        if (m_utf8.in_sequence()) {
            if (byte == end_of_input) {
                m_utf8.break_off();
                return key_of(KeyKind::Unmappable);
            }
            switch (m_utf8.feed(static_cast<std::uint8_t>(byte))) {
            case Utf8Decoder::Step::Incomplete:
                continue;  // a poll may find the rest missing yet: the decoder keeps it
            case Utf8Decoder::Step::Character:
                return key_of_character(m_utf8.character());
            case Utf8Decoder::Step::BrokenOff:
            case Utf8Decoder::Step::Invalid:
                // The sequence broke off: it is refused, and the byte that
                // broke it starts the next key.
                m_pushed_back = static_cast<std::uint8_t>(byte);
                return key_of(KeyKind::Unmappable);
            }
        }
        if (byte == end_of_input) {
            return key_of(KeyKind::EndOfInput);
        }
        const bool after_carriage_return = m_after_carriage_return;
        m_after_carriage_return = false;
        switch (byte) {
        case '\r':
            m_after_carriage_return = true;
            return key_of(KeyKind::Enter);
        case '\n':
            if (after_carriage_return) {
                continue;  // the second half of a CR LF line end
            }
            return key_of(KeyKind::Enter);
        case 0x08:
        case 0x7F:
            return key_of(KeyKind::Backspace);
        case 0x03:
            return key_of(KeyKind::CtrlC);
        default:
            break;
        }
        if (byte < 0x20) {
            return key_of(KeyKind::Unmappable);
        }
        switch (m_utf8.feed(static_cast<std::uint8_t>(byte))) {
        case Utf8Decoder::Step::Incomplete:
            continue;
        case Utf8Decoder::Step::Character:
            return key_of_character(m_utf8.character());
        case Utf8Decoder::Step::Invalid:
        case Utf8Decoder::Step::BrokenOff:
            return key_of(KeyKind::Unmappable);
        }
    }
}

int StreamConsole::next_byte(Wait wait) {
    if (m_pushed_back) {
        const int byte = *m_pushed_back;
        m_pushed_back.reset();
        return byte;
    }
    return read_byte(wait);
}

int StreamConsole::read_byte(Wait wait) {
    if (m_input_ended) {
        return end_of_input;
    }
    flush();
    for (;;) {
        if (!wait_readable(wait)) {
            return nothing_ready;
        }
        std::uint8_t byte = 0;
        const ssize_t count = ::read(m_in_fd, &byte, 1);
        if (count == 1) {
            return byte;
        }
        if (count < 0 && errno == EINTR) {
            throw_if_quit_signal();
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;  // a non-blocking descriptor with nothing after all
        }
        // The end of the input, or an input that cannot be read any more.
        m_input_ended = true;
        return end_of_input;
    }
}

// True once the input can be read without waiting (a byte, its end or an
// error); false when nothing is ready and `wait` says not to wait. A quit
// signal that arrives before or during the wait is thrown.
bool StreamConsole::wait_readable(Wait wait) {
    pollfd input{m_in_fd, POLLIN, 0};
    if (wait == Wait::None) {
        throw_if_quit_signal();
        const int ready = ::poll(&input, 1, 0);
        if (ready < 0 && errno == EINTR) {
            throw_if_quit_signal();
            return false;
        }
        return ready != 0;
    }
    // The quit signals stay blocked from the look at the pending signal until
    // ppoll unblocks them atomically, so one that arrives in between still
    // interrupts the wait instead of being noticed only after it.
    sigset_t quit_signals;
    sigemptyset(&quit_signals);
    sigaddset(&quit_signals, SIGINT);
    sigaddset(&quit_signals, SIGTERM);
    for (;;) {
        sigset_t previous;
        pthread_sigmask(SIG_BLOCK, &quit_signals, &previous);
        if (pending_quit_signal()) {
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
            throw_if_quit_signal();
        }
        const int ready = ::ppoll(&input, 1, nullptr, &previous);
        const int error_number = errno;
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && error_number != EINTR) {
            return true;  // let the read report what is wrong
        }
        throw_if_quit_signal();
    }
}

}  // namespace numerov
