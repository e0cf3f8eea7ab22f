#pragma once
// What a screen keeps for its drawing from one operation to the next: the
// window, the pen (the last point referenced) with the world point it was
// given while a window was set, and the points of the last circle's radius.
// The screen's clear puts the pen back to the centre, a new graphics screen
// forgets the window too; the rules of both are the drawing's
// (screen/drawing.h).
#include <optional>

#include "screen/rasteriser.h"
#include "screen/world_window.h"

namespace numerov {

struct DrawingState {
    static constexpr PixelPoint screen_centre{320, 100};
    WorldWindow window;
    PixelPoint pen = screen_centre;
    std::optional<WorldPoint> pen_world;
    // Kept with the screen, so that every drawing on it finds the plots'
    // marks worked out already.
    CircleStamp circles;
};

}  // namespace numerov
