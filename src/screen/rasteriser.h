#pragma once
// Lines and circles between pixels, lit in one colour over the screen's
// pixels: which pixels each lights, and lighting them fast. Pixels off the
// screen are skipped; the visible ones are those of the whole figure.
#include <cstdint>
#include <span>
#include <vector>

#include "screen/pixel_span.h"
#include "screen/world_window.h"

namespace numerov {

// The line from `from` to `to`, both end pixels lit; the same pixels
// whichever end is given first.
void light_line(PixelSpan pixels, PixelPoint from, PixelPoint to, std::uint8_t ink);

// The lines from `from` to ends[0], from ends[0] to ends[1], and so on. A
// line that stays on its pixel after the first lights only the pixel the
// line before ended on, and is skipped.
void light_polyline(PixelSpan pixels, PixelPoint from, std::span<const PixelPoint> ends, std::uint8_t ink);

// Circles of one pixel radius, squeezed vertically by 107/256: the lit
// points of the integer midpoint rule are worked out once per radius and
// kept for the next circles of the same radius (the plots draw hundreds of
// equal marks).
class CircleStamp {
public:
    // A circle of pixel radius `radius` (0 ... 32767) around each middle in
    // turn; a middle equal to the one before lights the same pixels again
    // and is skipped.
    void light(PixelSpan pixels, std::span<const PixelPoint> middles, int radius, std::uint8_t ink);

private:
    void make(int radius);
    void light_one(PixelSpan pixels, PixelPoint middle, std::uint8_t ink) const;

    int m_radius = -1;
    // The lit points around the centre, each once, rows from the top.
    std::vector<PixelPoint> m_offsets;
    // Every point lies within this many rows of the centre: s(radius).
    int m_reach_rows = 0;
    // The same points as steps in the screen's pixels from the centre.
    std::vector<int> m_steps;
    // For a circle at most 8 columns wide, each row's pixels as bytes of
    // 0xFF from its leftmost column, rows from the top; empty otherwise.
    std::vector<std::uint64_t> m_row_masks;
};

}  // namespace numerov
