// The window's event loop: events are answered while the program computes
// and waits, keys gathered in a queue, and the picture presented at its own
// pace. What the events mean (window_keys), how the screen becomes a picture
// (window_picture), the beep (beeper) and the start of the video
// (video_start) live in their own files; the text under the mouse comes
// from screen_text_cells.
#include "consoles/window/window_console.h"

#include <cstdio>
#include <string_view>

#include "consoles/window/display_probe.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <string>

#include "consoles/screenshot.h"
#include "pictures/screen_text_cells.h"
#include "consoles/window/beeper.h"
#include "consoles/window/window_icon.h"
#include "consoles/window/video_start.h"
#include "consoles/window/window_keys.h"
#include "consoles/window/window_manager_check.h"
#include "consoles/window/window_picture.h"

namespace numerov {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int initial_width_px = 960;  // 4:3
constexpr int initial_height_px = 720;
constexpr char title[] = "numerov";
// ASCII only: X keeps a title that the C locale cannot convert unchanged.
constexpr char title_dash[] = " - ";

// A frame at most every 16 ms; events looked at at most every 4 ms while the
// program computes; a blocked wait wakes every 100 ms to look at the quit
// signals.
constexpr auto present_interval = milliseconds(16);
constexpr auto pump_interval = milliseconds(4);
constexpr int wait_timeout_ms = 100;
constexpr auto title_message_time = milliseconds(3000);
constexpr auto brief_pause = milliseconds(300);

// The window, and SDL itself: gone last, after everything made with them.
struct OpenWindow {
    SDL_Window* window;
    ~OpenWindow() {
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

class WindowConsole final : public Console {
public:
    WindowConsole(const ScreenModel& screen, const DescriptorQuitWatch& quit, SDL_Window* window, SDL_Renderer* renderer)
        : m_screen(screen), m_quit(quit), m_window{window}, m_picture(screen, renderer) {
        SDL_StartTextInput();
        SDL_GetWindowSize(window, &m_windowed_width, &m_windowed_height);
        SDL_GetWindowPosition(window, &m_windowed_x, &m_windowed_y);
    }

    WindowConsole(const WindowConsole&) = delete;
    WindowConsole& operator=(const WindowConsole&) = delete;

    // The window shows the screen model itself: the printed text and the
    // answers are on it already.

    void let_events_run() override {
        throw_if_quit();
        look_around(SteadyClock::now());
    }

    Key wait_key() override { return wait_queued_key().key; }

    // The typed-ahead keys as they came, pasted ones marked.
    struct QueuedKey {
        Key key;
        bool pasted = false;
    };

    QueuedKey wait_queued_key() {
        for (;;) {
            throw_if_quit();
            pump_events();
            const auto now = SteadyClock::now();
            if (!m_keys.empty()) {
                if (m_picture.outdated() && now - m_last_present >= present_interval) present(now);
                return take_key();
            }
            if (m_picture.outdated()) present(now);
            wait_for_event(wait_timeout_ms);
        }
    }

    void discard_typed_ahead() override {
        throw_if_quit();
        pump_events();
        m_keys.clear();
    }

    // A Ctrl+Break among the keys typed ahead takes them all away with it.
    bool break_typed_ahead() override {
        throw_if_quit();
        pump_events();
        const auto is_break = [](const QueuedKey& queued) { return queued.key == Key{KeyKind::CtrlBreak, 0}; };
        if (std::find_if(m_keys.begin(), m_keys.end(), is_break) == m_keys.end()) return false;
        m_keys.clear();
        return true;
    }

    // Any key goes on; pasted text is typed into answers only.
    Key wait_to_go_on() override {
        for (;;) {
            const QueuedKey queued = wait_queued_key();
            if (!queued.pasted) return queued.key;
        }
    }

    // Someone reads the window: the report stays until they press a key.
    void failure_report_shown(const std::function<void()>& ask_to_acknowledge) override { ask_to_acknowledge(); }

    void beep() override { m_beeper.beep(); }

    void pause_briefly() override {
        throw_if_quit();
        const auto end = SteadyClock::now() + brief_pause;
        for (auto now = SteadyClock::now(); now < end; now = SteadyClock::now()) {
            if (m_picture.outdated()) present(now);
            const auto left = std::chrono::duration_cast<milliseconds>(end - now).count();
            wait_for_event(static_cast<int>(std::clamp<long long>(left, 1, wait_timeout_ms)));
            pump_events();
            throw_if_quit();
        }
    }

private:
    void throw_if_quit() const {
        if (m_closed) throw QuitRequest{QuitReason::WindowClosed};
        m_quit.throw_if_pending();
    }

    QueuedKey take_key() {
        const QueuedKey key = m_keys.front();
        m_keys.pop_front();
        return key;
    }

    void present(SteadyClock::time_point now) {
        // A selection goes once the screen under it changed.
        if (!m_selecting && !m_picture.selection().empty() && m_screen.generation() != m_selection_generation) {
            m_picture.select({});
        }
        m_picture.present();
        m_last_present = now;
    }

    // Events and the picture while the program works: each at its own pace.
    void look_around(SteadyClock::time_point now) {
        if (now - m_last_pump >= pump_interval) pump_events();
        if (m_picture.outdated() && now - m_last_present >= present_interval) present(now);
    }

    // Waits up to `timeout_ms` for one event (sleeping, not spinning) and
    // answers it; shortened so that a title message goes away on time.
    void wait_for_event(int timeout_ms) {
        if (m_title_reset_at) {
            const auto left = std::chrono::duration_cast<milliseconds>(*m_title_reset_at - SteadyClock::now()).count();
            timeout_ms = static_cast<int>(std::clamp<long long>(left + 1, 1, timeout_ms));
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout_ms)) handle_event(event);
        reset_title_when_due();
        if (m_closed) throw QuitRequest{QuitReason::WindowClosed};
    }

    void pump_events() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle_event(event);
        m_last_pump = SteadyClock::now();
        reset_title_when_due();
        if (m_closed) throw QuitRequest{QuitReason::WindowClosed};
    }

    void handle_event(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:
            m_closed = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                m_closed = true;
                break;
            case SDL_WINDOWEVENT_SHOWN: case SDL_WINDOWEVENT_EXPOSED: case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: case SDL_WINDOWEVENT_MAXIMIZED: case SDL_WINDOWEVENT_RESTORED:
                m_picture.redraw_needed();
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            handle_key_down(event.key);
            break;
        case SDL_TEXTINPUT:
            queue_text(event.text.text, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) start_selection(event.button.x, event.button.y);
            if (event.button.button == SDL_BUTTON_MIDDLE) paste(Selection::Primary);
            break;
        case SDL_MOUSEMOTION:
            if (m_selecting) extend_selection(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && m_selecting) end_selection(event.button.x, event.button.y);
            break;
        case SDL_RENDER_TARGETS_RESET: case SDL_RENDER_DEVICE_RESET:
            m_picture.textures_lost();
            break;
        default:
            break;
        }
    }

    // A key that types also sends a key-down event; the text event, queued
    // with it, is the key. This tells whether one came with the key-down of
    // time `timestamp`, and takes it out of the queue when `take` is set.
    static bool text_came_with(std::uint32_t timestamp, bool take) {
        SDL_Event text;
        if (SDL_PeepEvents(&text, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) != 1) return false;
        if (text.text.timestamp - timestamp > 1) return false;
        if (take) SDL_PeepEvents(&text, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        return true;
    }

    void handle_key_down(const SDL_KeyboardEvent& event) {
        const KeyDownMeaning meaning =
            meaning_of_key_down(event.keysym, event.repeat != 0, text_came_with(event.timestamp, false));
        if (meaning.drops_text) text_came_with(event.timestamp, true);
        switch (meaning.action) {
        case KeyDownMeaning::Action::None:
            break;
        case KeyDownMeaning::Action::ProgramKey:
            m_keys.push_back({meaning.key, false});
            break;
        case KeyDownMeaning::Action::Copy:
            copy_to_clipboard();
            break;
        case KeyDownMeaning::Action::Paste:
            paste(Selection::Clipboard);
            break;
        case KeyDownMeaning::Action::SaveScreen:
            save_screen();
            break;
        case KeyDownMeaning::Action::ToggleFullScreen:
            toggle_fullscreen();
            break;
        }
    }

    void queue_text(const char* utf8, bool pasted) {
        std::deque<Key> typed;
        append_typed_keys(utf8, typed);
        for (const Key& key : typed) m_keys.push_back({key, pasted});
    }

    // X's two selections: the PRIMARY one that a drag makes and the middle
    // button pastes, and the CLIPBOARD of the copy and paste keys.
    enum class Selection : std::uint8_t { Primary, Clipboard };

    // A selection's first line, typed key by key; its line end is no Enter.
    void paste(Selection from) {
        const bool primary = from == Selection::Primary;
        if (!(primary ? SDL_HasPrimarySelectionText() : SDL_HasClipboardText())) return;
        char* const text = primary ? SDL_GetPrimarySelectionText() : SDL_GetClipboardText();
        if (!text) return;
        std::string line(text);
        SDL_free(text);
        line.erase(std::min(line.find_first_of("\r\n"), line.size()));
        queue_text(line.c_str(), true);
    }

    // The cells selected, or the whole screen when none are.
    void copy_to_clipboard() {
        const CellRange cells = m_picture.selection();
        const std::string text = cells.empty() ? screen_text(m_screen) : cells_text(m_screen, cells.first, cells.last);
        SDL_SetClipboardText(text.c_str());
    }

    // The text cell under a point of the window, or the nearest one.
    int cell_at(int window_x, int window_y) const {
        int window_width = 0;
        int window_height = 0;
        SDL_GetWindowSize(m_window.window, &window_width, &window_height);
        const PictureLayout layout = m_picture.layout();
        if (window_width <= 0 || window_height <= 0 || layout.width_px <= 0 || layout.height_px <= 0) return 0;
        int output_width = 0;
        int output_height = 0;
        SDL_GetRendererOutputSize(SDL_GetRenderer(m_window.window), &output_width, &output_height);
        // Window points to output pixels (they differ on a high-density display).
        const auto along = [](int point, int window_size, int output_size, int start, int size) {
            const long long pixel = static_cast<long long>(point) * output_size / window_size - start;
            return static_cast<int>(std::clamp<long long>(pixel, 0, size - 1));
        };
        const int x = along(window_x, window_width, output_width, layout.left_px, layout.width_px);
        const int y = along(window_y, window_height, output_height, layout.top_px, layout.height_px);
        const int column = source_pixel(x, layout.width_px, ScreenModel::width_px) / ScreenModel::cell_px;
        const int row = source_pixel(y, layout.height_px, ScreenModel::height_px) / ScreenModel::cell_px;
        return row * ScreenModel::text_columns + column;
    }

    void start_selection(int x, int y) {
        m_selecting = true;
        m_moved = false;
        m_anchor = cell_at(x, y);
        m_picture.select({m_anchor, m_anchor});
    }

    void extend_selection(int x, int y) {
        const int cell = cell_at(x, y);
        m_moved = m_moved || cell != m_anchor;
        m_picture.select({std::min(m_anchor, cell), std::max(m_anchor, cell)});
    }

    // A drag selects its cells into PRIMARY; a click alone selects nothing.
    void end_selection(int x, int y) {
        extend_selection(x, y);
        m_selecting = false;
        if (!m_moved) {
            m_picture.select({});
            return;
        }
        const CellRange cells = m_picture.selection();
        SDL_SetPrimarySelectionText(cells_text(m_screen, cells.first, cells.last).c_str());
        m_selection_generation = m_screen.generation();
    }

    // Full screen is asked of the window manager; without one the window
    // covers its display itself, and puts back the size and place it kept,
    // which nothing else does there. A window manager puts back the
    // window's frame itself (setting it again would misplace the window by
    // the frame, whose size is not yet known again); only a maximized
    // window, which SDL forgets in full screen, is asked to be maximized again.
    void toggle_fullscreen() {
        SDL_Window* const window = m_window.window;
        bool full = m_covering_display || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        if (!m_covering_display && window_manager_runs(window)) {
            // The window manager's keys and menus change full screen without
            // SDL knowing: SDL is told first, so that Alt+Enter always turns it over.
            const bool shown_full = window_manager_shows_full_screen(window);
            if (shown_full != full) {
                SDL_SetWindowFullscreen(window, shown_full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                m_windowed_maximized = false;
                full = shown_full;
            }
        }
        if (!full) {
            SDL_GetWindowSize(window, &m_windowed_width, &m_windowed_height);
            SDL_GetWindowPosition(window, &m_windowed_x, &m_windowed_y);
            m_windowed_maximized = (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
            SDL_Rect display{};
            if (!window_manager_runs(window) &&
                SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) == 0) {
                m_covering_display = true;
                SDL_SetWindowPosition(window, display.x, display.y);
                SDL_SetWindowSize(window, display.w, display.h);
                SDL_RaiseWindow(window);
            } else {
                SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
        } else if (m_covering_display) {
            m_covering_display = false;
            SDL_SetWindowSize(window, m_windowed_width, m_windowed_height);
            SDL_SetWindowPosition(window, m_windowed_x, m_windowed_y);
        } else {
            SDL_SetWindowFullscreen(window, 0);
            if (m_windowed_maximized) SDL_MaximizeWindow(window);
        }
        m_picture.redraw_needed();
    }

    void save_screen() {
        std::string message = take_screenshot(m_screen).message;
        SDL_SetWindowTitle(m_window.window, (std::string(title) + title_dash + message).c_str());
        // The names and the system's messages are ASCII; anything else shows as '?'.
        for (char& c : message) {
            if (static_cast<unsigned char>(c) >= 128 || static_cast<unsigned char>(c) < 32) c = '?';
        }
        m_picture.show_message(message);
        m_title_reset_at = SteadyClock::now() + title_message_time;
    }

    void reset_title_when_due() {
        if (m_title_reset_at && SteadyClock::now() >= *m_title_reset_at) {
            SDL_SetWindowTitle(m_window.window, title);
            m_picture.show_message({});
            m_title_reset_at.reset();
        }
    }

    const ScreenModel& m_screen;
    const DescriptorQuitWatch& m_quit;
    // Declared in the order they are made: destroyed the other way round.
    OpenWindow m_window;
    WindowPicture m_picture;
    Beeper m_beeper;
    SteadyClock::time_point m_last_present{};
    SteadyClock::time_point m_last_pump{};
    std::optional<SteadyClock::time_point> m_title_reset_at;
    std::deque<QueuedKey> m_keys;
    bool m_closed = false;
    // The mouse's selection: from the cell pressed on to the one under it.
    bool m_selecting = false;
    bool m_moved = false;
    int m_anchor = 0;
    std::uint64_t m_selection_generation = 0;
    bool m_covering_display = false;  // full screen without a window manager
    int m_windowed_width = 0;
    int m_windowed_height = 0;
    int m_windowed_x = 0;
    int m_windowed_y = 0;
    bool m_windowed_maximized = false;
};

}  // namespace

std::unique_ptr<Console> open_window_console(const ScreenModel& screen, DescriptorQuitWatch& quit, std::string& why_not) {
    // The program handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A display that takes the connection and never answers is given up
    // within a bound, said at once, and taken as no display.
    if (const char* driver = SDL_getenv("SDL_VIDEODRIVER"); !driver || std::string_view(driver) == "x11") {
        if (const std::string silent = unanswering_display(quit); !silent.empty()) {
            std::fprintf(stderr, "numerov: %s; giving it up\n", silent.c_str());
            why_not = "no display (" + silent + ")";
            return nullptr;
        }
    }
    if (!start_video(why_not)) return nullptr;
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, initial_width_px,
                                          initial_height_px,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window) {
        why_not = std::string("no window: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 160, 120);
    set_window_icon(window);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        why_not = std::string("no renderer: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    return std::make_unique<WindowConsole>(screen, quit, window, renderer);
}

}  // namespace numerov
