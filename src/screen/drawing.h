#pragma once
// Drawing on a screen in world coordinates, the way a painter draws on its
// bitmap: made for one screen, it keeps the window and the pen in that
// screen's drawing state (screen/drawing_state.h) and lights the screen's
// pixels through the device mapping (screen/device_mapping.h) and the
// rasterisers (screen/rasteriser.h).
//
// Pixel coordinates are signed 16-bit: a world point that maps outside
// -32768 ... 32767 is an overflow, as for any whole number out of that range.
// Every operation needs the graphics mode; without it it is an illegal
// function call.
#include <optional>
#include <span>
#include <vector>

#include "screen/drawing_state.h"

namespace numerov {

class ScreenModel;

class Drawing {
public:
    static constexpr PixelPoint screen_centre = DrawingState::screen_centre;

    // `screen` must outlive the drawing.
    explicit Drawing(ScreenModel&);

    // Sets the window (x1, y1)-(x2, y2) over the whole screen, y growing
    // upwards; corners given the wrong way round are swapped. Equal x or equal
    // y is an illegal function call. The pen keeps its pixel.
    void set_world_window(Stored x1, Stored y1, Stored x2, Stored y2);
    const WorldWindow& window() const { return m_state.window; }

    // The pixel of a world point through the current window (without a window
    // the coordinates are pixels already); each rounded to the nearest, halves
    // to even.
    PixelPoint to_pixels(WorldPoint) const;

    PixelPoint pen() const { return m_state.pen; }
    // The pen in world coordinates; none while no window is set.
    std::optional<WorldPoint> pen_world_position() const;

    void move_pen(WorldPoint);

    // A solid line in the foreground colour from `start` to `end`, which
    // becomes the pen whether it is visible or not.
    void draw_line(WorldPoint start, WorldPoint end);

    // The plots' hundreds of points, with the window and the graphics mode
    // looked at once. A fault stops at the point that meets it, with the
    // pen on the point before it (if any) and what was drawn up to there
    // shown.
    //
    // A line from the pen to each point in turn, the last becoming the pen.
    // It can give each point's pixel, for draw_circles.
    void draw_polyline(std::span<const WorldPoint> points, int colour, std::vector<PixelPoint>* mapped = nullptr);
    // A circle of `radius` world x units around each centre, squeezed
    // vertically by 107/256; the last centre becomes the pen. A negative
    // radius is an illegal function call, a pixel radius of 32768 or more an
    // overflow. `mapped`, when it holds a pixel for every centre, is taken
    // as the centres' pixels (through the window as it is now) instead of
    // mapping the same points again.
    void draw_circles(std::span<const WorldPoint> centres, Stored radius, int colour,
                      std::span<const PixelPoint> mapped = {});
    // One pixel in the foreground colour for each point on the screen; each
    // point becomes the pen in turn.
    void plot_points(std::span<const WorldPoint> points);

    // The pixels of a line between two pixels, those off the screen skipped;
    // the pen is not touched.
    void trace_line(PixelPoint from, PixelPoint to, int colour);

private:
    void require_graphics() const;
    // The pen's world point is the one it was given while a window was set,
    // or none (worked back from the pixel when asked).
    void set_pen(PixelPoint pixel, WorldPoint world);
    // The circle's pixel radius for a radius in world units, with its faults.
    int circle_pixel_radius(Stored radius) const;

    ScreenModel& m_screen;
    DrawingState& m_state;
};

}  // namespace numerov
