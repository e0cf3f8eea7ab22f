#include "platform/window/window_console.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/png_file.h"
#include "platform/quit_signals.h"
#include "platform/window/picture_layout.h"
#include "text/cp437.h"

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

constexpr int beep_rate_hz = 48000;
constexpr int beep_pitch_hz = 800;
constexpr int beep_length_samples = beep_rate_hz * 3 / 20;  // 0.15 s
constexpr int beep_ramp_samples = beep_rate_hz / 200;        // 5 ms fade in and out
constexpr std::int16_t beep_amplitude = 6000;

std::uint32_t argb_of(const Rgb& rgb) {
    return 0xFF000000U | (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue;
}

bool is_modifier(SDL_Keycode key) {
    switch (key) {
    case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LSHIFT: case SDLK_RSHIFT:
    case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI:
    case SDLK_MODE: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
        return true;
    default:
        return false;
    }
}

// The editing keys, wherever they are on the keyboard.
std::optional<KeyKind> kind_of_named_key(const SDL_Keysym& key) {
    switch (key.sym) {
    case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER: return KeyKind::Enter;
    case SDLK_BACKSPACE: return KeyKind::Backspace;
    case SDLK_DELETE: return KeyKind::Delete;
    case SDLK_LEFT: return KeyKind::Left;
    case SDLK_RIGHT: return KeyKind::Right;
    case SDLK_HOME: return KeyKind::Home;
    case SDLK_END: return KeyKind::End;
    case SDLK_ESCAPE: return KeyKind::Escape;
    case SDLK_INSERT: return KeyKind::Insert;
    default: break;
    }
    // The keypad without Num Lock: its navigation keys. With Num Lock it types.
    if ((key.mod & KMOD_NUM) == 0) {
        switch (key.scancode) {
        case SDL_SCANCODE_KP_4: return KeyKind::Left;
        case SDL_SCANCODE_KP_6: return KeyKind::Right;
        case SDL_SCANCODE_KP_7: return KeyKind::Home;
        case SDL_SCANCODE_KP_1: return KeyKind::End;
        case SDL_SCANCODE_KP_0: return KeyKind::Insert;
        case SDL_SCANCODE_KP_PERIOD: return KeyKind::Delete;
        case SDL_SCANCODE_KP_8: case SDL_SCANCODE_KP_2: case SDL_SCANCODE_KP_9: case SDL_SCANCODE_KP_3:
        case SDL_SCANCODE_KP_5:
            return KeyKind::Function;
        default: break;
        }
    }
    return std::nullopt;
}

// A key whose keycode is a character: it types through a text event, unless
// Ctrl or Alt is held.
bool is_character_key(SDL_Keycode key) {
    return (key & SDLK_SCANCODE_MASK) == 0 && key >= 32 && key != 127;
}

class WindowConsole final : public Console {
public:
    WindowConsole(const ScreenModel& screen, SDL_Window* window, SDL_Renderer* renderer)
        : m_screen(screen), m_window(window), m_renderer(renderer) {
        SDL_StartTextInput();
    }

    ~WindowConsole() override {
        if (m_audio != 0) SDL_CloseAudioDevice(m_audio);
        if (m_texture) SDL_DestroyTexture(m_texture);
        SDL_DestroyRenderer(m_renderer);
        SDL_DestroyWindow(m_window);
        SDL_Quit();
    }

    WindowConsole(const WindowConsole&) = delete;
    WindowConsole& operator=(const WindowConsole&) = delete;

    bool is_stream() const override { return false; }
    void write_text(std::string_view) override {}
    void write_line_end() override {}

    void screen_changed() override {
        throw_if_quit();
        look_around(SteadyClock::now());
    }

    Key wait_key() override {
        for (;;) {
            throw_if_quit();
            pump_events();
            const auto now = SteadyClock::now();
            if (!m_keys.empty()) {
                if (picture_outdated() && now - m_last_present >= present_interval) present(now);
                const Key key = m_keys.front();
                m_keys.pop_front();
                return key;
            }
            if (picture_outdated()) present(now);
            wait_for_event(wait_timeout_ms);
        }
    }

    std::optional<Key> poll_key() override {
        throw_if_quit();
        look_around(SteadyClock::now());
        if (m_keys.empty()) return std::nullopt;
        const Key key = m_keys.front();
        m_keys.pop_front();
        return key;
    }

    void discard_typed_ahead() override {
        throw_if_quit();
        pump_events();
        m_keys.clear();
    }

    void beep() override;

    void pause_briefly() override {
        throw_if_quit();
        const auto end = SteadyClock::now() + brief_pause;
        for (auto now = SteadyClock::now(); now < end; now = SteadyClock::now()) {
            if (picture_outdated()) present(now);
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

    bool picture_outdated() const {
        return m_redraw_needed || !m_shown_generation || *m_shown_generation != m_screen.generation();
    }

    // Events and the picture while the program works: each at its own pace.
    void look_around(SteadyClock::time_point now) {
        if (now - m_last_pump >= pump_interval) pump_events();
        if (picture_outdated() && now - m_last_present >= present_interval) present(now);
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
                m_redraw_needed = true;
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            handle_key_down(event.key);
            break;
        case SDL_TEXTINPUT:
            handle_text(event.text.text);
            break;
        case SDL_RENDER_TARGETS_RESET: case SDL_RENDER_DEVICE_RESET:
            m_redraw_needed = true;
            m_texture_filled = false;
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
        const SDL_Keysym& key = event.keysym;
        const bool ctrl = (key.mod & KMOD_CTRL) != 0;
        const bool alt = (key.mod & KMOD_ALT) != 0;
        if (is_modifier(key.sym)) return;
        // The window's own keys.
        if (key.sym == SDLK_F12) {
            if (!event.repeat) save_screen();
            return;
        }
        if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
            if (!event.repeat) toggle_fullscreen();
            return;
        }
        // The breaks.
        if (ctrl && !alt && key.sym == SDLK_c) {
            text_came_with(event.timestamp, true);
            m_keys.push_back({KeyKind::CtrlC, 0});
            return;
        }
        if ((ctrl && (key.sym == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE)) || key.sym == SDLK_CANCEL) {
            m_keys.push_back({KeyKind::CtrlBreak, 0});
            return;
        }
        if (const auto kind = kind_of_named_key(key)) {
            m_keys.push_back({*kind, 0});
            return;
        }
        // Everything else is a character (its text event follows) or a key
        // without one.
        if (text_came_with(event.timestamp, false)) return;
        if (is_character_key(key.sym) && !ctrl && !alt) return;
        if (key.sym == SDLK_UNKNOWN && key.scancode == SDL_SCANCODE_UNKNOWN) return;
        m_keys.push_back({KeyKind::Function, 0});
    }

    void handle_text(const char* utf8) {
        const auto push_character = [this](char32_t character) {
            const auto code = cp437_of_unicode(character);
            if (code && *code >= 32) {
                m_keys.push_back({KeyKind::Character, *code});
            } else {
                m_keys.push_back({KeyKind::Unmappable, 0});
            }
        };
        Utf8Decoder decoder;
        for (const char c : std::string_view(utf8)) {
            const auto byte = static_cast<std::uint8_t>(c);
            Utf8Decoder::Step step = decoder.feed(byte);
            if (step == Utf8Decoder::Step::BrokenOff) {
                m_keys.push_back({KeyKind::Unmappable, 0});
                step = decoder.feed(byte);
            }
            if (step == Utf8Decoder::Step::Character) push_character(decoder.character());
            if (step == Utf8Decoder::Step::Invalid) m_keys.push_back({KeyKind::Unmappable, 0});
        }
        if (decoder.in_sequence()) m_keys.push_back({KeyKind::Unmappable, 0});
    }

    void toggle_fullscreen() {
        const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        m_redraw_needed = true;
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
        SDL_SetWindowTitle(m_window, message.c_str());
        m_title_reset_at = SteadyClock::now() + title_message_time;
    }

    void reset_title_when_due() {
        if (m_title_reset_at && SteadyClock::now() >= *m_title_reset_at) {
            SDL_SetWindowTitle(m_window, title);
            m_title_reset_at.reset();
        }
    }

    // Draws the screen into a texture of the picture's own size (so the copy
    // to the output is one to one), then the margins and the picture.
    void present(SteadyClock::time_point now) {
        int output_width = 0;
        int output_height = 0;
        if (SDL_GetRendererOutputSize(m_renderer, &output_width, &output_height) != 0) return;
        const PictureLayout layout = layout_picture(output_width, output_height);
        if (!m_texture || layout.width_px != m_texture_width || layout.height_px != m_texture_height) {
            if (m_texture) SDL_DestroyTexture(m_texture);
            m_texture = nullptr;
            m_texture_filled = false;
            if (layout.width_px > 0 && layout.height_px > 0) {
                m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                              layout.width_px, layout.height_px);
            }
            m_texture_width = layout.width_px;
            m_texture_height = layout.height_px;
            make_maps();
        }
        if (m_texture && (!m_texture_filled || !m_shown_generation || *m_shown_generation != m_screen.generation())) {
            fill_texture();
        }
        m_shown_generation = m_screen.generation();

        const Rgb& background = m_screen.palette()[0];
        SDL_SetRenderDrawColor(m_renderer, background.red, background.green, background.blue, 255);
        SDL_RenderClear(m_renderer);
        if (m_texture) {
            const SDL_Rect target{layout.left_px, layout.top_px, layout.width_px, layout.height_px};
            SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
        }
        SDL_RenderPresent(m_renderer);
        m_last_present = now;
        m_redraw_needed = false;
    }

    void make_maps() {
        m_column_map.resize(static_cast<std::size_t>(std::max(m_texture_width, 0)));
        for (int x = 0; x < m_texture_width; ++x) {
            m_column_map[static_cast<std::size_t>(x)] = source_pixel(x, m_texture_width, ScreenModel::width_px);
        }
        m_row_map.resize(static_cast<std::size_t>(std::max(m_texture_height, 0)));
        for (int y = 0; y < m_texture_height; ++y) {
            m_row_map[static_cast<std::size_t>(y)] = source_pixel(y, m_texture_height, ScreenModel::height_px);
        }
    }

    void fill_texture() {
        void* memory = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_texture, nullptr, &memory, &pitch) != 0) return;
        std::array<std::uint32_t, 16> colours{};
        for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = argb_of(m_screen.palette()[i]);
        auto* const base = static_cast<unsigned char*>(memory);
        const std::size_t row_bytes = static_cast<std::size_t>(m_texture_width) * sizeof(std::uint32_t);
        int previous_source_row = -1;
        for (int y = 0; y < m_texture_height; ++y) {
            auto* const row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * pitch);
            const int source_row = m_row_map[static_cast<std::size_t>(y)];
            if (source_row == previous_source_row) {
                std::memcpy(row, base + static_cast<std::ptrdiff_t>(y - 1) * pitch, row_bytes);
                continue;
            }
            const std::uint8_t* const source = m_screen.pixels().data() + source_row * ScreenModel::width_px;
            for (int x = 0; x < m_texture_width; ++x) {
                row[x] = colours[source[m_column_map[static_cast<std::size_t>(x)]] & 15U];
            }
            previous_source_row = source_row;
        }
        SDL_UnlockTexture(m_texture);
        m_texture_filled = true;
    }

    const ScreenModel& m_screen;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_texture_width = 0;
    int m_texture_height = 0;
    bool m_texture_filled = false;
    std::vector<int> m_column_map;
    std::vector<int> m_row_map;
    std::optional<std::uint64_t> m_shown_generation;
    bool m_redraw_needed = true;
    SteadyClock::time_point m_last_present{};
    SteadyClock::time_point m_last_pump{};
    std::optional<SteadyClock::time_point> m_title_reset_at;
    std::deque<Key> m_keys;
    bool m_closed = false;
    SDL_AudioDeviceID m_audio = 0;
    bool m_audio_tried = false;
};

void WindowConsole::beep() {
    if (!m_audio_tried) {
        m_audio_tried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec wanted{};
            wanted.freq = beep_rate_hz;
            wanted.format = AUDIO_S16SYS;
            wanted.channels = 1;
            wanted.samples = 1024;
            // No changes allowed: SDL converts from this format to the device's.
            m_audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
            if (m_audio != 0) SDL_PauseAudioDevice(m_audio, 0);
        }
    }
    if (m_audio == 0) return;
    // Beeps asked for faster than they sound are merged.
    if (SDL_GetQueuedAudioSize(m_audio) > beep_length_samples * sizeof(std::int16_t) / 2) return;
    std::vector<std::int16_t> samples(beep_length_samples);
    const int half_period = beep_rate_hz / (2 * beep_pitch_hz);
    for (int i = 0; i < beep_length_samples; ++i) {
        const int ramp = std::min({i, beep_length_samples - 1 - i, beep_ramp_samples});
        const int level = beep_amplitude * ramp / beep_ramp_samples;
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i / half_period) % 2 == 0 ? level : -level);
    }
    SDL_QueueAudio(m_audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
}

// While SDL waits for events, a key makes it wake itself by sending an event
// to its own window over a second X connection. When the program ends right
// after that key, the window can be gone before the server handles the
// send, and the error would reach Xlib's default handler, which exits with
// status 1 in place of the program's own. That one error is harmless and
// ignored; every other goes on to the handler that was there before.
XErrorHandler previous_x_error_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previous_x_error_handler ? previous_x_error_handler(display, error) : 0;
}

// Installed before SDL starts, so that SDL's own handler passes other
// errors on to it and puts it back when SDL quits.
void install_x_error_handler() {
    if (previous_x_error_handler) return;
    previous_x_error_handler = XSetErrorHandler(on_x_error);
}

// Starts SDL's video on a real display. The drivers that draw nowhere
// (offscreen, dummy) would "succeed" without one, so they are passed over
// unless asked for by name in SDL_VIDEODRIVER.
bool open_video(std::string& why_not) {
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        why_not = std::string("no display: ") + SDL_GetError();
        return false;
    }
    std::string failures;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string driver = SDL_GetVideoDriver(i);
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
        if (driver == "wayland" && !SDL_getenv("WAYLAND_DISPLAY")) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        if (started) return true;
        failures += (failures.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
    }
    SDL_Quit();
    why_not = "no display (" + (failures.empty() ? std::string("no video driver") : failures) + ")";
    return false;
}

}  // namespace

std::unique_ptr<Console> open_window_console(const ScreenModel& screen, std::string& why_not) {
    // The program handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    install_x_error_handler();
    if (!open_video(why_not)) return nullptr;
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
