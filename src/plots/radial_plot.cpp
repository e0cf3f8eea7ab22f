#include "plots/radial_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plots/tick_marks.h"
#include "screen/drawing.h"
#include "screen/screen_model.h"

namespace numerov {
namespace {

constexpr Stored axis_height = 86;
constexpr Stored window_height = 175;
constexpr Stored tick_top = 88;
constexpr Stored tick_bottom = 84;
constexpr int curve_colour = 4;
constexpr int mark_colour = 2;

// y = 86 + 86·p/S, p evaluated at full width by the caller.
Stored height_of(Wide value, Stored vertical_scale) {
    return store(axis_height + divide(axis_height * value, vertical_scale));
}

}  // namespace

int last_shown_index(const RadialGrid& grid, const WaveFunction& p, Stored max_radius, Stored zoom_factor) {
    const Wide index = wide_floor(
        grid.index_scale() * natural_log(divide(max_radius, Wide(zoom_factor) * grid.grid_scale()) + 1));
    // A zoom factor below 1 widens the window beyond Rmax, where the solution
    // has no values: the plot then stops at the last grid point.
    const int limit = std::min(grid.point_count(), p.point_count());
    return index >= limit ? limit : static_cast<int>(std::max<Wide>(index, 0));
}

void draw_radial_plot(ScreenModel& screen, const RadialGrid& grid, const WaveFunction& p,
                      Stored max_radius, Stored zoom_factor) {
    const Stored right = store(divide(255, zoom_factor));
    Drawing drawing(screen);
    drawing.set_world_window(0, 0, right, window_height);
    const int shown = last_shown_index(grid, p, max_radius, zoom_factor);
    Stored vertical_scale = 0;
    for (int i = 1; i <= shown; ++i) vertical_scale = std::max(vertical_scale, std::fabs(p[i]));

    drawing.draw_line(WorldPoint{0, axis_height}, WorldPoint{right, axis_height});
    drawing.draw_line(WorldPoint{0, 0}, WorldPoint{0, window_height});
    draw_tick_marks(screen, store(divide(max_radius, zoom_factor)), max_radius, tick_top, tick_bottom);

    // No grid point in the window, or nothing but zeros: the vertical scale
    // is undefined, so only the axes and the marks are drawn. The start height
    // needs P(2), which a point count of at least 3 always provides.
    if (shown < 1 || vertical_scale == 0 || p.point_count() < 2) return;

    // The origin's height is the straight line through P(1) and P(2), in
    // grid-index steps.
    const Stored start_height = height_of(2 * Wide(p[1]) - p[2], vertical_scale);
    // Each point is worked out once, in the order the curve meets them, for
    // both the curve and the marks.
    std::vector<WorldPoint> points(static_cast<std::size_t>(shown));
    for (int i = 1; i <= shown; ++i) {
        points[static_cast<std::size_t>(i - 1)] =
            WorldPoint{store(divide(255 * Wide(grid.radius(i)), max_radius)), height_of(p[i], vertical_scale)};
    }
    drawing.move_pen(WorldPoint{0, start_height});
    std::vector<PixelPoint> pixels;
    pixels.reserve(points.size());
    drawing.draw_polyline(points, curve_colour, &pixels);
    // Radius 1/F world units: the same 3-pixel mark at every zoom factor.
    const Stored mark_radius = store(divide(1, zoom_factor));
    drawing.draw_circles(points, mark_radius, mark_colour, pixels);
}

}  // namespace numerov
