// The window's event loop: events are answered while the program computes
// and waits, keys gathered in a queue, and the picture presented at its own
// pace. What the events mean (window_keys), how the screen becomes a picture
// (window_picture), the beep (beeper) and the start of the video
// (video_start) live in their own files.
#include "platform/window/window_console.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <optional>
#include <string>

#include "platform/png_file.h"
#include "platform/quit_signals.h"
#include "platform/window/beeper.h"
#include "platform/window/video_start.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_picture.h"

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
    WindowConsole(const ScreenModel& screen, SDL_Window* window, SDL_Renderer* renderer)
        : m_screen(screen), m_window{window}, m_picture(screen, renderer) {
        SDL_StartTextInput();
    }

    WindowConsole(const WindowConsole&) = delete;
    WindowConsole& operator=(const WindowConsole&) = delete;

    // The window shows the screen model itself: the printed text and the
    // answers are on it already.
    void text_printed(std::string_view) override {}
    void line_end_printed() override {}
    void answer_entered(std::string_view) override {}
    void answer_broken_off(std::string_view) override {}

    void let_events_run() override {
        throw_if_quit();
        look_around(SteadyClock::now());
    }

    Key wait_key() override {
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

    std::optional<Key> poll_key() override {
        throw_if_quit();
        look_around(SteadyClock::now());
        if (m_keys.empty()) return std::nullopt;
        return take_key();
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
        if (std::find(m_keys.begin(), m_keys.end(), Key{KeyKind::CtrlBreak, 0}) == m_keys.end()) return false;
        m_keys.clear();
        return true;
    }

    // Any key goes on.
    Key wait_to_go_on() override { return wait_key(); }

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
        throw_if_quit_signal();
    }

    Key take_key() {
        const Key key = m_keys.front();
        m_keys.pop_front();
        return key;
    }

    void present(SteadyClock::time_point now) {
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
            append_typed_keys(event.text.text, m_keys);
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
            m_keys.push_back(meaning.key);
            break;
        case KeyDownMeaning::Action::SaveScreen:
            save_screen();
            break;
        case KeyDownMeaning::Action::ToggleFullScreen:
            toggle_fullscreen();
            break;
        }
    }

    void toggle_fullscreen() {
        const bool full = (SDL_GetWindowFlags(m_window.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(m_window.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        m_picture.redraw_needed();
    }

    void save_screen() {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char name[64];
        std::strftime(name, sizeof name, "numerov-%Y%m%d-%H%M%S.png", &local);
        std::string error;
        std::string message = std::string(title) + title_dash;
        if (write_screen_png(m_screen, name, &error)) {
            message += std::string("saved ") + name;
        } else {
            message += std::string("could not save ") + name + ": " + error;
        }
        SDL_SetWindowTitle(m_window.window, message.c_str());
        m_title_reset_at = SteadyClock::now() + title_message_time;
    }

    void reset_title_when_due() {
        if (m_title_reset_at && SteadyClock::now() >= *m_title_reset_at) {
            SDL_SetWindowTitle(m_window.window, title);
            m_title_reset_at.reset();
        }
    }

    const ScreenModel& m_screen;
    // Declared in the order they are made: destroyed the other way round.
    OpenWindow m_window;
    WindowPicture m_picture;
    Beeper m_beeper;
    SteadyClock::time_point m_last_present{};
    SteadyClock::time_point m_last_pump{};
    std::optional<SteadyClock::time_point> m_title_reset_at;
    std::deque<Key> m_keys;
    bool m_closed = false;
};

}  // namespace

std::unique_ptr<Console> open_window_console(const ScreenModel& screen, std::string& why_not) {
    // The program handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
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
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        why_not = std::string("no renderer: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_Quit();
        return nullptr;
    }
    return std::make_unique<WindowConsole>(screen, window, renderer);
}

}  // namespace numerov
