/*
 * Draws the screen model into the window through one streaming texture, sized by the layout for
 * the renderer's current output. Texture and filling are replaced together when that size changes,
 * while the pixels are rewritten only for a new texture or a new generation of the model.
 */
#include "platform/window/window_picture.h"

#include <SDL.h>

#include "platform/picture_layout.h"

namespace numerov {

// SDL_DestroyRenderer also frees the textures made with it, so the texture must go first, while
// its pointer is still valid.
WindowPicture::~WindowPicture() {
    if (m_texture) SDL_DestroyTexture(m_texture);
    SDL_DestroyRenderer(m_renderer);
}

void WindowPicture::present() {
    int output_width = 0;
    int output_height = 0;
    // Without an output size nothing is drawn, and m_redraw_needed keeps its value.
    if (SDL_GetRendererOutputSize(m_renderer, &output_width, &output_height) != 0) return;
    const PictureLayout layout = layout_picture(output_width, output_height);
    if (!m_texture || layout.width_px != m_filling.width_px() || layout.height_px != m_filling.height_px()) {
        if (m_texture) SDL_DestroyTexture(m_texture);
        m_texture = nullptr;
        m_texture_filled = false;
        if (layout.width_px > 0 && layout.height_px > 0) {
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          layout.width_px, layout.height_px);
        }
        m_filling = PictureFilling(layout.width_px, layout.height_px);
    }
    // A new streaming texture has undefined pixels, so it is filled even when the generation is
    // unchanged.
    if (m_texture && (!m_texture_filled || !m_shown_generation || *m_shown_generation != m_screen.generation())) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) == 0) {
            m_filling.fill(m_screen, pixels, pitch);
            SDL_UnlockTexture(m_texture);
            m_texture_filled = true;
        }
    }
    m_shown_generation = m_screen.generation();

    // Palette entry 0 also colours the margins that the target rectangle leaves uncovered.
    const Rgb& background = m_screen.palette()[0];
    SDL_SetRenderDrawColor(m_renderer, background.red, background.green, background.blue, 255);
    SDL_RenderClear(m_renderer);
    if (m_texture) {
        const SDL_Rect target{layout.left_px, layout.top_px, layout.width_px, layout.height_px};
        SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    }
    SDL_RenderPresent(m_renderer);
    m_redraw_needed = false;
}

}  // namespace numerov
