#include "plots/density_plot.h"

#include <algorithm>
#include <span>
#include <vector>

#include "core/fault.h"

#include "plots/tick_marks.h"
#include "screen/drawing.h"
#include "screen/screen_model.h"

namespace numerov {
namespace {

constexpr Stored axis_height = 2;
constexpr Stored density_span = 173;
constexpr Stored window_width = 255;
constexpr Stored window_height = 175;
constexpr Stored tick_top = 4;
constexpr Stored tick_bottom = 0;

}  // namespace

void draw_density_plot(ScreenModel& screen, const RadialGrid& grid, const WaveFunction& p,
                       const SolutionSummary& summary, Stored max_radius) {
    Drawing drawing(screen);
    drawing.set_world_window(0, 0, window_width, window_height);
    const Stored vertical_scale = store(Wide(summary.peak_value) * summary.peak_value);

    drawing.draw_line(WorldPoint{0, axis_height}, WorldPoint{window_width, axis_height});
    drawing.draw_line(WorldPoint{0, 0}, WorldPoint{0, window_height});
    draw_tick_marks(screen, max_radius, max_radius, tick_top, tick_bottom);

    // A normalised solution has a positive peak; without one the density has
    // no scale and only the axes and the marks are drawn.
    if (vertical_scale != 0) {
        const int last = std::min(grid.point_count(), p.point_count());
        std::vector<WorldPoint> points(static_cast<std::size_t>(std::max(last, 0)));
        int i = 1;
        try {
            for (; i <= last; ++i) {
                const Wide density = Wide(p[i]) * p[i];
                points[static_cast<std::size_t>(i - 1)] =
                    WorldPoint{store(divide(255 * Wide(grid.radius(i)), max_radius)),
                               store(axis_height + divide(density_span * density, vertical_scale))};
            }
        } catch (const Fault&) {
            // The points before the one that cannot be worked out are shown.
            drawing.plot_points(std::span(points).first(static_cast<std::size_t>(i - 1)));
            throw;
        }
        drawing.plot_points(points);
    }
}

}  // namespace numerov
