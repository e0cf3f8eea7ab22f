#include "plots/tick_marks.h"

#include <cmath>

#include "screen/drawing.h"
#include "screen/screen_model.h"

namespace numerov {
namespace {

Stored tick_x(Wide i, Stored max_radius) { return store(divide(255 * i, max_radius)); }

}  // namespace

void draw_tick_marks(ScreenModel& screen, Stored bound, Stored max_radius, Stored top, Stored bottom) {
    const Wide last = wide_floor(Wide(bound));
    if (last < 1) return;
    Drawing drawing(screen);
    const WorldWindow& window = drawing.window();
    const Wide spacing_px = divide(255 * Wide(window.sx), max_radius);
    if (!window.is_set || spacing_px > Wide(0.5f)) {
        // Sparse marks: the plots' windows end near the last mark, so there
        // are at most about 1300 of them.
        for (Wide i = 1; i <= last; ++i) {
            const Stored x = tick_x(i, max_radius);
            drawing.draw_line(WorldPoint{x, top}, WorldPoint{x, bottom});
        }
        return;
    }
    // Marks closer than half a pixel (a zoom factor far below 1): their
    // columns do not decrease with i and advance by at most one, so every
    // column from the first mark's to the last mark's gets one. Drawing each
    // column once lights exactly the pixels of drawing every mark, without
    // visiting as many marks as the bound may allow.
    const int top_row = drawing.to_pixels(WorldPoint{0, top}).y;
    const int bottom_row = drawing.to_pixels(WorldPoint{0, bottom}).y;
    const int first_column = drawing.to_pixels(WorldPoint{tick_x(1, max_radius), top}).x;
    const Stored last_x = tick_x(last, max_radius);
    const int last_column = drawing.to_pixels(WorldPoint{last_x, top}).x;
    for (int column = first_column; column <= last_column; ++column) {
        drawing.trace_line(PixelPoint{column, top_row}, PixelPoint{column, bottom_row},
                           screen.foreground_colour());
    }
    drawing.move_pen(WorldPoint{last_x, bottom});
}

}  // namespace numerov
