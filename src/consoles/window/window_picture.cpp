/*
 * Draws the screen in layers: black margins, then the picture's texture, then the message's
 * overlay. The setters only record a change and mark what it made stale; present() does the
 * drawing and rebuilds just the stale parts. Both textures are caches, each with its own flag, and
 * both depend on the layout worked out from the renderer's current output size.
 */
#include "consoles/window/window_picture.h"

#include <SDL.h>

#include <utility>

#include "consoles/window/overlay_message.h"
#include "pictures/picture_layout.h"

namespace numerov {

// The textures go first: destroying the renderer frees its textures as well, and destroying them
// after that would touch freed memory.
WindowPicture::~WindowPicture() {
    if (m_overlay) SDL_DestroyTexture(m_overlay);
    if (m_texture) SDL_DestroyTexture(m_texture);
    SDL_DestroyRenderer(m_renderer);
}

PictureLayout WindowPicture::layout() const {
    int output_width = 0;
    int output_height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &output_width, &output_height) != 0) return {};
    return layout_picture(output_width, output_height);
}

void WindowPicture::select(CellRange cells) {
    // Every empty range becomes the default one, so going from one empty selection to another is
    // no change and costs no refill.
    if (cells.empty()) cells = {};
    if (cells == m_selection) return;
    m_selection = cells;
    // The inverted cells are part of the picture's own pixels, so a new selection needs a refill
    // even when the screen's generation has not moved.
    m_texture_filled = false;
    m_redraw_needed = true;
}

void WindowPicture::show_message(std::string cp437) {
    if (cp437 == m_message) return;
    m_message = std::move(cp437);
    // The message has its own texture, so the picture need not be refilled.
    m_overlay_made = false;
    m_redraw_needed = true;
}

void WindowPicture::present() {
    int output_width = 0;
    int output_height = 0;
    // Returning here leaves the redraw flag and the shown generation alone, so outdated() still
    // reports a pending change.
    if (SDL_GetRendererOutputSize(m_renderer, &output_width, &output_height) != 0) return;
    // The whole output, whatever the renderer last took it to be: a window
    // resized without a resize event (full screen without a window manager)
    // is drawn at its actual size all the same.
    SDL_RenderSetViewport(m_renderer, nullptr);
    const PictureLayout layout = layout_picture(output_width, output_height);
    // The texture is kept as long as the picture's size stays the same. One that could not be
    // created is tried again at the next call, and a layout without area gets none.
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
    if (m_texture && (!m_texture_filled || !m_shown_generation || *m_shown_generation != m_screen.generation())) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) == 0) {
            // The pitch is SDL's and may be more than four bytes times the width, so rows have to
            // be stepped by it.
            m_filling.fill(m_screen, pixels, pitch, m_selection);
            SDL_UnlockTexture(m_texture);
            m_texture_filled = true;
        }
    }
    m_shown_generation = m_screen.generation();

    // Black margins, as a monitor shows around its picture, whatever colour
    // the screen's background is.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    if (m_texture) {
        const SDL_Rect target{layout.left_px, layout.top_px, layout.width_px, layout.height_px};
        SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    }
    draw_overlay(layout);
    SDL_RenderPresent(m_renderer);
    m_redraw_needed = false;
}

void WindowPicture::draw_overlay(const PictureLayout& layout) {
    if (m_message.empty()) return;
    // The image is made for one layout, so a resize outdates it just as a new message does.
    if (!m_overlay_made || !(m_overlay_for == layout)) {
        if (m_overlay) SDL_DestroyTexture(m_overlay);
        m_overlay = nullptr;
        const OverlayImage image = make_overlay(m_message, layout);
        m_overlay_place = {image.left_px, image.top_px, image.width_px, image.height_px};
        if (image.width_px > 0) {
            m_overlay = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                          image.width_px, image.height_px);
            if (m_overlay) {
                // The rows are packed at four bytes a pixel: an image 100 pixels wide has a pitch
                // of 400.
                SDL_UpdateTexture(m_overlay, nullptr, image.argb.data(),
                                  image.width_px * static_cast<int>(sizeof(std::uint32_t)));
            }
        }
        // Set even when the image was empty or its texture failed, so the work is not repeated at
        // each call but only after a new message, a new layout or lost textures.
        m_overlay_made = true;
        m_overlay_for = layout;
    }
    if (!m_overlay) return;
    const SDL_Rect target{m_overlay_place.left_px, m_overlay_place.top_px, m_overlay_place.width_px,
                          m_overlay_place.height_px};
    SDL_RenderCopy(m_renderer, m_overlay, nullptr, &target);
}

}  // namespace numerov
