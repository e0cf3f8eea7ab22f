/*
 * Runs the explore view in a terminal, as a picture where the terminal can show one and as text
 * lines otherwise. The loop in run_explore_terminal draws when something has changed, waits in
 * poll for keys, signals or a timeout, and passes each key to press, whose answer may ask for a
 * save. The ExploreState is the shared ground: keys, homing steps and save messages change it, and
 * the next draw shows it. A quit signal leaves the loop as a QuitRequest, and the session is
 * closed before the process ends by that signal.
 */
#include "explore_terminal/explore_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "consoles/terminal/terminal_abilities.h"
#include "consoles/terminal/terminal_frame.h"
#include "consoles/terminal/terminal_key_decoder.h"
#include "consoles/terminal/terminal_pictures.h"
#include "consoles/terminal/terminal_session.h"
#include "consoles/terminal/terminal_sizing.h"
#include "core/quit_request.h"
#include "explore/describe.h"
#include "explore/explore_commands.h"
#include "explore/text_view.h"
#include "explore_cairo/cairo_view.h"
#include "explore_front/view_files.h"
#include "explore_terminal/terminal_keys.h"
#include "services/quit_signals.h"

namespace numerov::explore {

namespace {

constexpr int homing_frame_ms = 60;

// Rows and columns count from 1, as the escape sequence expects.
std::string cursor_to(int row, int column) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

// Cairo's premultiplied ARGB words as the encoder's RGBA bytes (the view
// is opaque, so nothing needs to be divided out).
std::vector<unsigned char> rgba_of(const ArgbImage& image) {
    std::vector<unsigned char> out;
    out.reserve(image.pixels.size() * 4);
    for (std::uint32_t p : image.pixels) {
        // The word 0xff336699 gives the bytes 0x33, 0x66, 0x99 and 255; the casts keep the low
        // eight bits of each shift.
        out.push_back(static_cast<unsigned char>(p >> 16));
        out.push_back(static_cast<unsigned char>(p >> 8));
        out.push_back(static_cast<unsigned char>(p));
        out.push_back(255);
    }
    return out;
}

class TerminalView {
public:
    TerminalView(TerminalSession& session, TerminalAbilities abilities) : m_session(session), m_abilities(abilities) {}

    TerminalSize size() const {
        TerminalSize size = m_session.size();
        // The session's own pixel size comes first. The one the terminal reported when asked fills
        // in only when the first is not plausible and a width was reported; rows and columns stay
        // the session's.
        if (!plausible_pixels(size) && m_abilities.reported_width_px > 0) {
            size.width_px = m_abilities.reported_width_px;
            size.height_px = m_abilities.reported_height_px;
        }
        return size;
    }

    // The picture's pixel size, none for characters.
    std::optional<PicturePlacement> placement() const {
        if (m_abilities.pictures == PictureProtocol::None) return std::nullopt;
        return place_picture(size(), m_abilities.graphic_limit, m_abilities.pictures == PictureProtocol::Sixel);
    }

    void draw(const ExploreState& state) {
        const TerminalSize s = size();
        // Hides the cursor. The whole frame is gathered in one string and handed over in a single
        // write.
        std::string out = "\x1b[?25l";
        if (const auto p = placement()) {
            // The view is drawn in the cells the dialogue's screen would
            // take; the message line stays in characters on the last row.
            const ArgbImage image = render_argb(describe(state, p->width_px, p->height_px));
            // The screen is cleared first because the picture need not cover every cell.
            out += "\x1b[2J" + cursor_to(p->top_row, p->left_column);
            out += picture_sequence(rgba_of(image), image.width, image.height, p->columns, p->rows, p->cell_width_px,
                                    p->cell_height_px, m_abilities.pictures);
        } else {
            const std::vector<std::string> lines = text_view(state, s.columns, s.rows);
            out += "\x1b[0m";
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // Text is written over the old lines without clearing the screen; the closing
                // sequence erases what a longer old line left to the right.
                out += cursor_to(static_cast<int>(i) + 1, 1) + lines[i] + "\x1b[K";
            }
        }
        m_session.write(out);
    }

private:
    TerminalSession& m_session;
    TerminalAbilities m_abilities;
};

void answer(ExploreState& state, KeyAnswer asked, const TerminalView& view) {
    if (asked == KeyAnswer::Nothing) return;
    SaveOutcome outcome;
    if (asked == KeyAnswer::SaveResults) {
        outcome = save_results_file(state);
    } else {
        // Any answer other than Nothing, SaveResults, SaveSvg or SavePdf saves a PNG.
        const ViewFormat format = asked == KeyAnswer::SaveSvg   ? ViewFormat::Svg
                                  : asked == KeyAnswer::SavePdf ? ViewFormat::Pdf
                                                                : ViewFormat::Png;
        const auto p = view.placement();
        // The saved picture has the size of the one on screen; in text mode there is none, and 960
        // by 600 is used.
        outcome = save_view_picture(state, p ? describe(state, p->width_px, p->height_px) : describe(state, 960, 600),
                                    format);
    }
    // The message becomes visible at the next draw, which the caller brings about by marking the
    // screen dirty.
    state.message = outcome.line;
    state.message_is_error = outcome.is_error;
}

}  // namespace

// Returns nothing when no session could be opened, with why_not handed to the opener for the
// reason. Otherwise it returns 0 after a normal end, including input that went away.
std::optional<int> run_explore_terminal(ExploreState& state, std::string& why_not) {
    // Declared before the session, which is given a reference to it, so it is destroyed after it.
    QuitSignals quit;
    std::unique_ptr<TerminalSession> session = TerminalSession::open(STDIN_FILENO, STDOUT_FILENO, quit, why_not);
    if (!session) return std::nullopt;
    int status = 0;
    try {
        TerminalKeyDecoder decoder;
        const bool multiplexer = inside_multiplexer(std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY"));
        const TerminalAbilities abilities =
            ask_terminal_abilities(*session, decoder, std::getenv("COLORTERM"), std::getenv("TERM"), multiplexer);
        TerminalView view(*session, abilities);
        TerminalKeyReader keys;
        bool dirty = true;
        while (!state.leave) {
            if (dirty) {
                view.draw(state);
                dirty = false;
            }
            pollfd fds[2] = {{session->input_fd(), POLLIN, 0}, {session->wakeup_fd(), POLLIN, 0}};
            // While homing runs, the wait is one frame of 60 ms. Otherwise an unfinished key
            // sequence gets the reader's quiet time, and with neither the loop sleeps until an
            // event comes.
            const int timeout = state.homing.active ? homing_frame_ms
                                : keys.pending()    ? TerminalKeyReader::escape_quiet_ms
                                                    : -1;
            const int ready = ::poll(fds, 2, timeout);
            // Tested before the result of poll is used: a signal can interrupt the wait, giving
            // -1, and every branch below then passes over it.
            if (quit.pending()) throw QuitRequest{*quit.pending()};
            if (ready == 0) {
                // A timeout may serve both purposes, since with homing active the shorter-lived
                // frame wait also stands in for the quiet time.
                if (keys.pending()) keys.quiet();
                if (state.homing.active) homing_step(state);
                dirty = true;
            }
            if (ready > 0 && (fds[1].revents & POLLIN)) {
                session->take_signal_events();
                // Redrawing asks for the terminal's size again, so a change of size is picked up
                // here.
                dirty = true;
            }
            // Hang-up and error also lead to the read, whose result of 0 or less then ends the
            // loop.
            if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                unsigned char bytes[256];
                const ssize_t got = ::read(session->input_fd(), bytes, sizeof bytes);
                if (got <= 0) break;  // the terminal went away
                for (ssize_t i = 0; i < got; ++i) keys.feed(bytes[i]);
            }
            KeyPress key;
            // One read can bring several keys; all complete ones are handled before the next draw,
            // so a burst costs one redraw.
            while (keys.next(key)) {
                answer(state, press(state, key), view);
                dirty = true;
            }
        }
        session->write("\x1b[2J\x1b[H");
    } catch (const QuitRequest&) {
        status = 1;
    }
    // The session is closed by hand because ending the process by a signal would not run its
    // destructor.
    session.reset();
    if (quit.pending()) quit.end_process_by_pending();
    return status;
}

}  // namespace numerov::explore
