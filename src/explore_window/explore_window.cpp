/*
 * Opens the window and runs its event loop until the state asks to leave. Each event changes the
 * ExploreState, through press for keys and text and directly for the wheel and the ladder, and
 * marks the view dirty; the next turn of the loop then draws it once. Key presses can ask for a
 * file to be saved, which answer does, leaving the outcome in the state as a message. While homing
 * is active the loop waits with a timeout instead of without end, so that the trials go on between
 * events.
 */
#include "explore_window/explore_window.h"

#include <SDL.h>

#include <memory>

#include "explore/describe.h"
#include "explore/explore_commands.h"
#include "explore/explore_keys.h"
#include "explore_cairo/cairo_view.h"
#include "explore_front/view_files.h"

namespace numerov::explore {

namespace {

constexpr int initial_width = 960, initial_height = 600;
// A homing step every this many milliseconds, so that each one is seen.
constexpr Uint32 homing_frame_ms = 40;

// Owns the SDL objects and releases them in reverse order of creation, since the texture belongs
// to the renderer and the renderer to the window. It is declared only after the video subsystem
// has started, so every later return, early ones included, also undoes that start.
struct Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_width = 0, texture_height = 0;
    ~Sdl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Only keys that type no character are named here. Letters, digits and signs give None, which the
// loop skips, because they arrive as SDL_TEXTINPUT; naming them here too would press them twice.
Key key_of(SDL_Keycode code) {
    switch (code) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_F1: return Key::F1;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_BACKSPACE: return Key::Backspace;
    default: return Key::None;
    }
}

// The view drawn at the renderer's pixel size (a HiDPI screen has more
// pixels than the window has points).
void draw(Sdl& sdl, const ExploreState& state) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(sdl.window, &w, &h);
    if (SDL_GetRendererOutputSize(sdl.renderer, &pw, &ph) != 0 || w <= 0 || h <= 0) return;
    // The layout is made in window points, the unit the mouse events use too, and only the drawing
    // is scaled: a window 960 points wide with 1920 pixels gives a scale of 2.
    const ArgbImage image = render_argb(describe(state, w, h), static_cast<double>(pw) / w);
    // The texture is kept from frame to frame and made anew only when the image size changes. If
    // that fails the pointer is null, so the next draw tries again.
    if (!sdl.texture || sdl.texture_width != image.width || sdl.texture_height != image.height) {
        if (sdl.texture) SDL_DestroyTexture(sdl.texture);
        sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        image.width, image.height);
        sdl.texture_width = image.width;
        sdl.texture_height = image.height;
        if (!sdl.texture) return;
    }
    // The row length is in bytes, four for each ARGB pixel.
    SDL_UpdateTexture(sdl.texture, nullptr, image.pixels.data(), image.width * 4);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(sdl.renderer);
}

// Carries out the save that a key press asked for. The message appears only with the next draw, so
// the caller must set dirty afterwards.
void answer(ExploreState& state, KeyAnswer asked, const Sdl& sdl) {
    if (asked == KeyAnswer::Nothing) return;
    SaveOutcome outcome;
    if (asked == KeyAnswer::SaveResults) {
        outcome = save_results_file(state);
    } else {
        int w = 0, h = 0;
        SDL_GetWindowSize(sdl.window, &w, &h);
        const ViewFormat format = asked == KeyAnswer::SaveSvg   ? ViewFormat::Svg
                                  : asked == KeyAnswer::SavePdf ? ViewFormat::Pdf
                                                                : ViewFormat::Png;
        outcome = save_view_picture(state, describe(state, w, h), format);
    }
    state.message = outcome.line;
    state.message_is_error = outcome.is_error;
}

}  // namespace

std::optional<int> run_explore_window(ExploreState& state, std::string& why_not) {
    // Keeps SDL from installing its own handlers for SIGINT and SIGTERM, so those signals keep the
    // handling the process already has.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why_not = std::string("no window: ") + SDL_GetError();
        return std::nullopt;
    }
    Sdl sdl;
    sdl.window = SDL_CreateWindow("numerov explore", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, initial_width,
                                  initial_height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!sdl.window) {
        why_not = std::string("no window: ") + SDL_GetError();
        return std::nullopt;
    }
    SDL_SetWindowMinimumSize(sdl.window, 640, 400);
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
    // The software renderer is the second try, for systems where no default renderer can be made.
    if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer) {
        why_not = std::string("no renderer for the window: ") + SDL_GetError();
        return std::nullopt;
    }
    SDL_StartTextInput();
    bool dirty = true, dragging = false;
    // At 0 the first homing step runs at once. Later ones are timed from the end of the step
    // before, so slow trials do not pile up.
    Uint32 next_step = 0;
    while (!state.leave) {
        if (state.homing.active && SDL_GetTicks() >= next_step) {
            homing_step(state);
            next_step = SDL_GetTicks() + homing_frame_ms;
            dirty = true;
        }
        if (dirty) {
            draw(sdl, state);
            dirty = false;
        }
        SDL_Event event;
        bool got = false;
        if (state.homing.active) {
            const Uint32 now = SDL_GetTicks();
            // Ticks are unsigned, so a step already due must give 0 here; the plain difference
            // would wrap to a huge wait.
            got = SDL_WaitEventTimeout(&event, next_step > now ? static_cast<int>(next_step - now) : 0) != 0;
        } else {
            got = SDL_WaitEvent(&event) != 0;
        }
        // After a timeout the event holds nothing to read; the loop goes back to take the homing
        // step that is due.
        if (!got) continue;
        int w = 0, h = 0;
        SDL_GetWindowSize(sdl.window, &w, &h);
        switch (event.type) {
        case SDL_QUIT: leave(state); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) leave(state);
            dirty = true;
            break;
        case SDL_KEYDOWN: {
            const Key key = key_of(event.key.keysym.sym);
            if (key == Key::None) break;
            const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
            answer(state, press(state, {key, shift, {}}), sdl);
            dirty = true;
            break;
        }
        case SDL_TEXTINPUT:
            answer(state, press(state, {Key::Character, false, event.text.text}), sdl);
            dirty = true;
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.y != 0) {
                zoom(state, event.wheel.y > 0);
                dirty = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT;
            // Motion counts only in a drag that began on the ladder and while the left button is
            // still held.
            if (event.type == SDL_MOUSEMOTION && !(dragging && (event.motion.state & SDL_BUTTON_LMASK))) break;
            if (!down && event.type == SDL_MOUSEBUTTONDOWN) break;
            const Point at = event.type == SDL_MOUSEMOTION ? Point{double(event.motion.x), double(event.motion.y)}
                                                           : Point{double(event.button.x), double(event.button.y)};
            // Off the ladder there is no energy: a press there starts no drag, and a drag that
            // strays outside keeps the last energy and resumes on its return.
            if (const auto energy = ladder_energy_at(state, w, h, at)) {
                dragging = true;
                set_energy(state, *energy);
                dirty = true;
            }
            break;
        }
        case SDL_MOUSEBUTTONUP: dragging = false; break;
        default: break;
        }
    }
    return 0;
}

}  // namespace numerov::explore
