#pragma once
// The drawing state that the screen keeps for the world-coordinate operations:
// the window that maps world points to pixels, and the pen.
#include "solver/arithmetic.h"

namespace numerov {

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct WorldWindow {
    bool is_set = false;
    Stored x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Stored sx = 0, sy = 0;  // 639 / (x2 - x1) and 199 / (y2 - y1)
};

struct DrawingState {
    static constexpr PixelPoint screen_centre{320, 100};
    WorldWindow window;
    PixelPoint pen = screen_centre;
};

}  // namespace numerov
