#pragma once
// The points of the drawing and the window that maps world points to pixels.
#include "core/arithmetic.h"

namespace numerov {

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A point in the coordinates of the world window, y growing upwards.
struct WorldPoint {
    Stored x = 0;
    Stored y = 0;
    friend bool operator==(const WorldPoint&, const WorldPoint&) = default;
};

struct WorldWindow {
    bool is_set = false;
    Stored x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Stored sx = 0, sy = 0;  // 639 / (x2 - x1) and 199 / (y2 - y1)
};

}  // namespace numerov
