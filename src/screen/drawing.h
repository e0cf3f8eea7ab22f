#pragma once
// Drawing on the screen in world coordinates: the window that maps them to
// pixels, the pen, and lines, circles and points with their pixel rules.
//
// Pixel coordinates are signed 16-bit: a world point that maps outside
// -32768 ... 32767 is an overflow, as for any whole number out of that range.
// Every operation needs the graphics mode; without it it is an illegal
// function call.
#include <optional>

#include "screen/drawing_state.h"
#include "screen/screen_model.h"

namespace numerov {

// Sets the window (x1, y1)-(x2, y2) over the whole screen, y growing upwards;
// corners given the wrong way round are swapped. Equal x or equal y is an
// illegal function call. The pen keeps its pixel.
void set_world_window(ScreenModel& screen, Stored x1, Stored y1, Stored x2, Stored y2);

// The pixel of a world point through the current window (without a window
// the coordinates are pixels already); each rounded to the nearest, halves
// to even.
PixelPoint to_pixels(const ScreenModel& screen, WorldPoint point);

// The pen in world coordinates; none while no window is set.
std::optional<WorldPoint> pen_world_position(const ScreenModel& screen);

void move_pen(ScreenModel& screen, WorldPoint point);

// A solid line from `start` (or from the pen) to `end`, which becomes the pen
// whether it is visible or not. No colour means the foreground colour.
void draw_line(ScreenModel& screen, std::optional<WorldPoint> start, WorldPoint end,
               std::optional<int> colour = std::nullopt);

// A circle of `radius` world x units around `centre`, which becomes the pen;
// squeezed vertically by 107/256. A negative radius is an illegal function
// call, a pixel radius of 32768 or more an overflow.
void draw_circle(ScreenModel& screen, WorldPoint centre, Stored radius,
                 std::optional<int> colour = std::nullopt);

// One pixel, if it is on the screen; the point becomes the pen either way.
void plot_point(ScreenModel& screen, WorldPoint point, std::optional<int> colour = std::nullopt);

// The pixels of a line between two pixels, those off the screen skipped; the
// pen is not touched.
void trace_line(ScreenModel& screen, PixelPoint from, PixelPoint to, int colour);

}  // namespace numerov
