#include "consoles/terminal/terminal_console.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>

#include <poll.h>
#include <unistd.h>

#include "services/io_mode.h"
#include "consoles/screenshot.h"
#include "consoles/terminal/terminal_abilities.h"
#include "consoles/terminal/terminal_frame.h"
#include "consoles/terminal/terminal_key_decoder.h"
#include "consoles/terminal/terminal_session.h"

namespace numerov {
namespace {

using Clock = std::chrono::steady_clock;

// Frames are sent at most this often; a progress counter that changes faster
// is shown at this pace.
constexpr auto frame_interval = std::chrono::milliseconds(16);
constexpr auto pause_length = std::chrono::milliseconds(500);

class TerminalConsole final : public Console {
public:
    TerminalConsole(const ScreenModel& screen, const DescriptorQuitWatch& quit, std::unique_ptr<TerminalSession> session,
                    TerminalAbilities abilities, TerminalKeyDecoder decoder)
        : m_screen(screen),
          m_quit(quit),
          m_session(std::move(session)),
          m_decoder(std::move(decoder)),
          m_frame(abilities),
          m_asks_pixel_size(abilities.pictures != PictureProtocol::None),
          m_reported_pixels{abilities.reported_width_px, abilities.reported_height_px} {
        m_size = current_size();
    }


    // Never sleeps, so it can be called in the midst of a computation. A frame that comes too
    // early is skipped but stays due, and a later call shows the newest state. Keys read here wait
    // in the decoder.
    void let_events_run() override {
        m_quit.throw_if_pending();
        read_ready_input();
        take_signal_events();
        if (frame_due() && Clock::now() - m_last_frame >= frame_interval) present();
    }

    // A queued key is returned before any drawing, so keys typed ahead are not held up by frames.
    // With no key, a due frame is shown first, and only then does the wait become open-ended.
    Key wait_key() override {
        for (;;) {
            m_quit.throw_if_pending();
            read_ready_input();
            take_signal_events();
            if (const auto key = next_program_key()) return *key;
            if (frame_due()) {
                const auto since = Clock::now() - m_last_frame;
                if (since >= frame_interval) {
                    present();
                    continue;
                }
                // Sleeps for the rest of the interval, 11 ms if the last frame was 5 ms ago, but
                // wakes early for input or a signal.
                sleep_for_input(std::chrono::duration_cast<std::chrono::milliseconds>(frame_interval - since));
                continue;
            }
            // An unfinished escape sequence can only be settled by silence, so the wait is then
            // limited. Without the limit a lone Esc would go unnoticed until the next key.
            const bool quiet = !sleep_for_input(m_decoder.pending()
                                                    ? std::optional(std::chrono::milliseconds(
                                                          TerminalKeyDecoder::escape_quiet_ms))
                                                    : std::nullopt);
            if (quiet && m_decoder.pending()) m_decoder.quiet();
        }
    }

    // Reads first, so that keys still waiting in the terminal's queue are dropped too. It takes
    // keys straight from the decoder, so an F12 among them saves nothing.
    void discard_typed_ahead() override {
        read_ready_input();
        while (m_decoder.next_key()) {
        }
    }

    // The wait after the density plot: a short terminal shows the plot's
    // last rows meanwhile, then follows the cursor again.
    Key wait_to_go_on() override {
        struct Waiting {
            TerminalConsole& console;
            explicit Waiting(TerminalConsole& c) : console(c) { console.waiting_after_plot(true); }
            ~Waiting() { console.waiting_after_plot(false); }
        } waiting(*this);
        return wait_key();
    }

    void failure_report_shown(const std::function<void()>& ask_to_acknowledge) override { ask_to_acknowledge(); }

    void beep() override { m_session->write("\a"); }

    // Polls only the wakeup descriptor, so typing does not shorten the pause. A signal cuts the
    // poll short, and the loop then handles it and sleeps for what is left.
    void pause_briefly() override {
        const auto end = Clock::now() + pause_length;
        for (auto now = Clock::now(); now < end; now = Clock::now()) {
            m_quit.throw_if_pending();
            take_signal_events();
            if (frame_due()) present();
            pollfd wakeup{m_session->wakeup_fd(), POLLIN, 0};
            ::poll(&wakeup, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()));
        }
    }

private:
    void waiting_after_plot(bool waiting) {
        m_frame.set_waiting_after_plot(waiting);
        m_force_frame = true;
    }

    bool frame_due() const { return m_force_frame || m_screen.generation() != m_shown_generation; }

    void present() {
        m_session->write(m_frame.update(m_screen, m_size));
        m_shown_generation = m_screen.generation();
        m_force_frame = false;
        // Taken after the write, so the interval counts from the end of a slow transfer.
        m_last_frame = Clock::now();
    }

    // After a resize or a return from being stopped, what the terminal shows can no longer be
    // relied on, so the last frame is forgotten and a whole one is forced. Until a new pixel
    // answer comes, the size uses the previous one.
    void take_signal_events() {
        const auto events = m_session->take_signal_events();
        if (events.resized || events.continued) {
            const TerminalSize size = m_session->size();
            // A terminal that gives no pixels with its size is asked again;
            // its answer redraws once more.
            if (m_asks_pixel_size && !plausible_pixels(size)) {
                m_session->write(pixel_size_query);
            }
            m_size = current_size();
            m_frame.forget();
            m_force_frame = true;
        }
    }

    // The terminal's size, its pixels from the last CSI 14 t answer where
    // TIOCGWINSZ gives none that make sense.
    TerminalSize current_size() const {
        TerminalSize size = m_session->size();
        if (!plausible_pixels(size) && m_reported_pixels.width > 0) {
            size.width_px = m_reported_pixels.width;
            size.height_px = m_reported_pixels.height;
        }
        return size;
    }

    void take_replies() {
        while (const auto reply = m_decoder.next_reply()) {
            const auto pixels = pixel_size_of(*reply);
            // Other replies are dropped here. An unchanged size is ignored as well, or each query
            // would cost a second full redraw.
            if (!pixels || *pixels == m_reported_pixels) continue;
            m_reported_pixels = *pixels;
            m_size = current_size();
            m_frame.forget();
            m_force_frame = true;
        }
    }

    // Reads what the terminal has sent, without waiting. The end of the
    // terminal's input (the terminal is gone) is the end of the input.
    void read_ready_input() {
        for (;;) {
            pollfd ready{m_session->input_fd(), POLLIN, 0};
            // A hangup or error must reach read(), which then reports the end; returning here
            // instead would leave wait_key() spinning on a poll that is ready at once.
            if (::poll(&ready, 1, 0) <= 0 || !(ready.revents & (POLLIN | POLLHUP | POLLERR))) return;
            unsigned char bytes[4096];
            const ssize_t got = ::read(m_session->input_fd(), bytes, sizeof bytes);
            if (got > 0) {
                for (ssize_t i = 0; i < got; ++i) m_decoder.feed(bytes[i]);
                take_replies();
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            m_input_ended = true;
            return;
        }
    }

    // Sleeps until the terminal has input, a signal arrives or the time is up
    // (none: no limit). False when the time ran out.
    bool sleep_for_input(std::optional<std::chrono::milliseconds> limit) {
        if (m_input_ended) return true;
        pollfd fds[2] = {{m_session->input_fd(), POLLIN, 0}, {m_session->wakeup_fd(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, limit ? static_cast<int>(limit->count()) : -1);
        // An interrupted poll returns -1 and counts as woken, so the caller looks for a quit or
        // signal and does not take it for silence.
        return ready != 0;
    }

    // The next key for the program; F12 is the console's own.
    std::optional<Key> next_program_key() {
        while (const auto key = m_decoder.next_key()) {
            if (*key == function_key(12)) {
                save_screen();
                continue;
            }
            return key;
        }
        // Checked only once the decoder is empty, so keys that came before the end are still
        // delivered.
        if (m_input_ended) return Key{KeyKind::EndOfInput};
        return std::nullopt;
    }

    // As the window saves it (the 4:3 picture, and the raw screen when
    // asked); the title says what happened, the screen belongs to the program.
    void save_screen() {
        const Screenshot screenshot = take_screenshot(m_screen);
        // Sets the window title, which lies outside the text cells, so no redraw is needed.
        m_session->write("\x1b]2;numerov: " + screenshot.message + "\x07");
        if (!screenshot.saved) beep();
    }

    const ScreenModel& m_screen;
    const DescriptorQuitWatch& m_quit;
    std::unique_ptr<TerminalSession> m_session;
    TerminalKeyDecoder m_decoder;
    TerminalFrame m_frame;
    bool m_asks_pixel_size;
    // A width of 0 means that no pixel size has been reported yet.
    PixelSize m_reported_pixels;
    TerminalSize m_size;
    std::uint64_t m_shown_generation = ~std::uint64_t{0};
    bool m_force_frame = true;
    bool m_input_ended = false;
    Clock::time_point m_last_frame{};
};

}  // namespace

std::unique_ptr<Console> open_terminal_console(const ScreenModel& screen, DescriptorQuitWatch& quit, std::string& why_not) {
    if (dumb_terminal(std::getenv("TERM"))) {
        why_not = "TERM is dumb: the terminal cannot show a screen";
        return nullptr;
    }
    auto session = TerminalSession::open(STDIN_FILENO, STDOUT_FILENO, quit, why_not);
    if (!session) return nullptr;
    TerminalKeyDecoder decoder;
    const TerminalAbilities abilities =
        ask_terminal_abilities(*session, decoder, std::getenv("COLORTERM"), std::getenv("TERM"),
                               inside_multiplexer(std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY")));
    return std::make_unique<TerminalConsole>(screen, quit, std::move(session), abilities, std::move(decoder));
}

}  // namespace numerov
