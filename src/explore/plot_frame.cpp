/*
 * Does the geometry of a plot: it chooses round tick positions and their text, and cuts a curve
 * given in pixels to the plot's rectangle. The step found by ticks_for is meant to go on to
 * tick_text, which takes its decimals from it. clipped_runs walks the curve segment by segment,
 * clips each one, and starts a new run wherever the curve leaves the rectangle or has a point that
 * is not finite.
 */
#include "explore/plot_frame.h"

#include <cmath>
#include <cstdio>

namespace numerov::explore {

Ticks ticks_for(double low, double high, int count) {
    Ticks t;
    const double span = high - low;
    // Written as a negation so that a NaN span also returns with no ticks.
    if (!(span > 0) || !std::isfinite(span)) return t;
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    // For 0 to 30 with count 6, raw is 5, power 1 and fraction 5, so the step is 5 and the ticks
    // are 0, 5 ... 30.
    t.step = (fraction < 1.5 ? 1 : fraction < 3.5 ? 2 : fraction < 7.5 ? 5 : 10) * power;
    // The small allowance keeps a tick that rounding puts just inside or outside an end of the
    // range.
    const double first = std::ceil(low / t.step - 1e-9);
    for (double k = first;; ++k) {
        const double v = k * t.step;
        if (v > high + t.step * 1e-9) break;
        t.values.push_back(std::fabs(v) < t.step * 1e-9 ? 0.0 : v);
        if (t.values.size() > 100) break;
    }
    return t;
}

std::string tick_text(double value, double step) {
    char buffer[64];
    // A step of 0.02 has a logarithm near -1.7, floored to -2, so two decimals.
    const int decimals = static_cast<int>(std::max(0.0, -std::floor(std::log10(step) + 1e-9)));
    if (decimals > 6 || std::fabs(value) >= 1e7) {
        std::snprintf(buffer, sizeof buffer, "%.3g", value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    }
    return buffer;
}

std::string short_number(long double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Lg", digits, value);
    return buffer;
}

namespace {

// Liang-Barsky: the part of the segment a-b inside the rectangle, as the
// parameters t0 <= t1 along it; false when none is.
bool clip_segment(Point a, Point b, const PlotFrame& f, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    // Distances to the left, right, top and bottom edges; a negative p enters across that edge and
    // raises t0, a positive one leaves and lowers t1.
    const double q[4] = {a.x - f.left, f.left + f.width - a.x, a.y - f.top, f.top + f.height - a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) {
            if (t > t1) return false;
            if (t > t0) t0 = t;
        } else {
            if (t < t0) return false;
            if (t < t1) t1 = t;
        }
    }
    return true;
}

Point along(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

std::vector<std::vector<Point>> clipped_runs(const std::vector<Point>& points, const PlotFrame& frame) {
    std::vector<std::vector<Point>> runs;
    std::vector<Point> run;
    auto close_run = [&] {
        if (run.size() >= 2) runs.push_back(std::move(run));
        run.clear();
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point a = points[i - 1], b = points[i];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
            close_run();
            continue;
        }
        double t0 = 0, t1 = 1;
        if (!clip_segment(a, b, frame, t0, t1)) {
            close_run();
            continue;
        }
        const Point start = along(a, b, t0), end = along(a, b, t1);
        if (run.empty()) run.push_back(start);
        const Point last = run.back();
        const bool leaves = t1 < 1;
        // The exit point and the curve's last point are kept however close they are, so a run
        // reaches the edge.
        if (leaves || i + 1 == points.size() || std::fabs(end.x - last.x) >= 0.35 || std::fabs(end.y - last.y) >= 0.35) {
            run.push_back(end);
        }
        if (leaves) close_run();
    }
    close_run();
    return runs;
}

}  // namespace numerov::explore
