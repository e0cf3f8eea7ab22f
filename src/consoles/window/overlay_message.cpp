/*
 * Sizes the message first, then places it, and last paints its glyphs into a buffer already filled
 * with the paper colour. The scale is settled before anything else, since the border, margins and
 * glyph pixels are all multiples of it.
 */
#include "consoles/window/overlay_message.h"

#include <algorithm>

#include "screen/font.h"

namespace numerov {

OverlayImage make_overlay(std::string_view cp437, const PictureLayout& picture) {
    constexpr int glyph = 8;
    const auto width_at = [&](int scale, int characters) { return (characters * glyph + 8) * scale; };
    const int characters = static_cast<int>(cp437.size());
    int scale = std::max(1, picture.height_px / 240);
    while (scale > 1 && width_at(scale, characters) + 2 * glyph * scale > picture.width_px) --scale;
    // Counted at scale 1, yet right at larger scales too: the loop above stops there only when the
    // whole message fits. A picture 100 pixels wide holds (100 - 24) / 8 = 9 characters.
    const int fitting = std::clamp((picture.width_px - 2 * glyph - 8) / glyph, 0, characters);
    OverlayImage image;
    // An empty message ends here as well. The height needed is the glyph, two borders and a margin
    // above and below.
    if (fitting == 0 || picture.height_px < (3 * glyph + 8) * scale) return image;
    image.width_px = width_at(scale, fitting);
    image.height_px = (glyph + 8) * scale;
    image.left_px = picture.left_px + glyph * scale;
    image.top_px = picture.top_px + picture.height_px - glyph * scale - image.height_px;
    image.argb.assign(static_cast<std::size_t>(image.width_px * image.height_px), overlay_paper);
    const int border = 4 * scale;
    for (int c = 0; c < fitting; ++c) {
        const Glyph& shape = glyph_of(static_cast<std::uint8_t>(cp437[static_cast<std::size_t>(c)]));
        for (int y = 0; y < glyph * scale; ++y) {
            const std::uint8_t bits = shape[static_cast<std::size_t>(y / scale)];
            for (int x = 0; x < glyph * scale; ++x) {
                // Bit 0x80 is the leftmost glyph pixel.
                if ((bits & (0x80U >> (x / scale))) == 0) continue;
                const int out_x = border + c * glyph * scale + x;
                image.argb[static_cast<std::size_t>((border + y) * image.width_px + out_x)] = overlay_ink;
            }
        }
    }
    return image;
}

}  // namespace numerov
