#pragma once
// A plot's rectangle and the world ranges it shows: world points to pixels
// and back, the ticks of an axis, and polylines clipped to the rectangle.
#include <string>
#include <vector>

#include "explore/view_description.h"

namespace numerov::explore {

struct PlotFrame {
    double left = 0, top = 0, width = 0, height = 0;  // pixels
    double x_min = 0, x_max = 1, y_min = 0, y_max = 1;  // world

    double px(double x) const { return left + (x - x_min) / (x_max - x_min) * width; }
    double py(double y) const { return top + (y_max - y) / (y_max - y_min) * height; }
    double world_y(double pixel_y) const { return y_max - (pixel_y - top) / height * (y_max - y_min); }
    Point at(double x, double y) const { return {px(x), py(y)}; }
    bool contains(Point p) const {
        return p.x >= left && p.x <= left + width && p.y >= top && p.y <= top + height;
    }
};

// Ticks at multiples of 1, 2 or 5 times a power of ten, about `count` of
// them across [low, high].
struct Ticks {
    double step = 1;
    std::vector<double> values;
};
Ticks ticks_for(double low, double high, int count);
// The tick's number with the decimals its step needs ("0.25", "-3", "1e-05").
std::string tick_text(double value, double step);
// A number in `digits` significant digits.
std::string short_number(long double value, int digits = 6);

// The runs of `points` (pixels) inside the frame's rectangle, each cut where
// it leaves it; points closer than about a third of a pixel to the last one
// kept are dropped, so that a curve of 10,001 points is a few per pixel.
std::vector<std::vector<Point>> clipped_runs(const std::vector<Point>& points, const PlotFrame& frame);

}  // namespace numerov::explore
