#pragma once
// The screen model shown in the window: a streaming texture of the picture's
// own size (so the copy to the output is one to one), refilled when the
// screen or the selection changed, black margins around it, and the
// window's message over it.
#include <cstdint>
#include <optional>
#include <string>

#include "consoles/window/picture_filling.h"
#include "pictures/picture_layout.h"
#include "screen/screen_model.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace numerov {

class WindowPicture {
public:
    // Takes over the renderer.
    WindowPicture(const ScreenModel& screen, SDL_Renderer* renderer) : m_screen(screen), m_renderer(renderer) {}
    ~WindowPicture();
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    // The output shows something else than the screen as it stands.
    bool outdated() const {
        return m_redraw_needed || !m_shown_generation || *m_shown_generation != m_screen.generation();
    }
    // The window's output needs drawing again (shown, resized, ...).
    void redraw_needed() { m_redraw_needed = true; }
    // The renderer lost its textures' contents.
    void textures_lost() {
        m_redraw_needed = true;
        m_texture_filled = false;
        m_overlay_made = false;
    }
    void present();

    // Where the picture lies in the output now.
    PictureLayout layout() const;

    // The text cells shown inverted.
    void select(CellRange cells);
    const CellRange& selection() const { return m_selection; }
    // A message over the picture (code page 437); empty for none.
    void show_message(std::string cp437);

private:
    void draw_overlay(const PictureLayout& layout);

    const ScreenModel& m_screen;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    PictureFilling m_filling{0, 0};
    bool m_texture_filled = false;
    std::optional<std::uint64_t> m_shown_generation;
    bool m_redraw_needed = true;
    CellRange m_selection;
    std::string m_message;
    SDL_Texture* m_overlay = nullptr;
    bool m_overlay_made = false;
    PictureLayout m_overlay_for;    // the picture the overlay was made for
    PictureLayout m_overlay_place;  // and where it lies in the output
};

}  // namespace numerov
