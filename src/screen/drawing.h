#pragma once
// Drawing on the screen in world coordinates: the window that maps them to
// pixels, the pen, and lines, circles and points with their pixel rules.
// The screen owns one Drawing; the window and the pen change only through
// these operations and the screen's clear.
//
// Pixel coordinates are signed 16-bit: a world point that maps outside
// -32768 ... 32767 is an overflow, as for any whole number out of that range.
// Every operation needs the graphics mode; without it it is an illegal
// function call.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "screen/world_window.h"

namespace numerov {

class ScreenModel;

// round((a - b)·s), the product formed from the singles at full width and
// rounded once, to the nearest whole number with halves to even; outside the
// signed 16-bit range an overflow. The window mapping of each coordinate.
int device_coordinate_of(Stored a, Stored b, Stored s);

class Drawing {
public:
    static constexpr PixelPoint screen_centre{320, 100};

    explicit Drawing(ScreenModel& screen) : m_screen(&screen) {}
    // Copies the window and the pen; the screen drawn on stays this one's.
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing& other);

    // Sets the window (x1, y1)-(x2, y2) over the whole screen, y growing
    // upwards; corners given the wrong way round are swapped. Equal x or equal
    // y is an illegal function call. The pen keeps its pixel.
    void set_world_window(Stored x1, Stored y1, Stored x2, Stored y2);
    const WorldWindow& window() const { return m_window; }

    // The pixel of a world point through the current window (without a window
    // the coordinates are pixels already); each rounded to the nearest, halves
    // to even.
    PixelPoint to_pixels(WorldPoint point) const;

    PixelPoint pen() const { return m_pen; }
    // The pen in world coordinates; none while no window is set.
    std::optional<WorldPoint> pen_world_position() const;

    void move_pen(WorldPoint point);

    // A solid line from `start` (or from the pen) to `end`, which becomes the
    // pen whether it is visible or not. No colour means the foreground colour.
    void draw_line(std::optional<WorldPoint> start, WorldPoint end, std::optional<int> colour = std::nullopt);

    // A circle of `radius` world x units around `centre`, which becomes the
    // pen; squeezed vertically by 107/256. A negative radius is an illegal
    // function call, a pixel radius of 32768 or more an overflow.
    void draw_circle(WorldPoint centre, Stored radius, std::optional<int> colour = std::nullopt);

    // One pixel, if it is on the screen; the point becomes the pen either way.
    void plot_point(WorldPoint point, std::optional<int> colour = std::nullopt);

    // The same as draw_line(std::nullopt, point, colour) for each point in
    // turn, and as draw_circle and plot_point for each: the plots' hundreds
    // of points, with the window and the graphics mode looked at once. A
    // fault stops at the point that meets it, as the single operation would.
    // The polyline can give each point's pixel, and the circles take them
    // (all of them, mapped through the window as it is now) instead of
    // mapping the same points again.
    void draw_polyline(std::span<const WorldPoint> points, int colour, std::vector<PixelPoint>* mapped = nullptr);
    void draw_circles(std::span<const WorldPoint> centres, Stored radius, int colour,
                      std::span<const PixelPoint> mapped = {});
    void plot_points(std::span<const WorldPoint> points);

    // The pixels of a line between two pixels, those off the screen skipped;
    // the pen is not touched.
    void trace_line(PixelPoint from, PixelPoint to, int colour);

    // The pen to the centre, with no world point of its own (the screen's
    // clear); the window stays.
    void reset_pen();
    // No window and the pen at the centre (a new graphics screen).
    void reset();

private:
    void require_graphics() const;
    int colour_or_foreground(std::optional<int> colour) const;
    // The pen's world point is the one it was given while a window was set,
    // or none (worked back from the pixel when asked).
    void set_pen(PixelPoint pixel, WorldPoint world);
    WorldPoint world_of(PixelPoint pixel) const;
    // The screen's pixels, written directly; each operation counts its
    // changes once, with changed().
    std::uint8_t* pixels();
    void changed();

    const std::vector<PixelPoint>& circle_offsets(int pixel_radius);
    // The circle's pixel radius for a radius in world units, with its faults.
    int circle_pixel_radius(Stored radius) const;
    void light_circle(PixelPoint middle, int pixel_radius, std::uint8_t ink);
    void light_line(PixelPoint from, PixelPoint to, std::uint8_t ink);

    ScreenModel* m_screen;
    WorldWindow m_window;
    PixelPoint m_pen = screen_centre;
    std::optional<WorldPoint> m_pen_world;
    // The lit points of the last circle's pixel radius around its centre,
    // then one entry holding its reach in rows.
    int m_circle_radius = -1;
    std::vector<PixelPoint> m_circle_offsets;
    // The same points as steps in the screen's pixels from the centre.
    std::vector<int> m_circle_steps;
    // For a circle at most 8 columns wide, each row's pixels as bytes of 0xFF.
    std::vector<std::uint64_t> m_circle_rows;
};

}  // namespace numerov
