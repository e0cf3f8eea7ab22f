#pragma once
// The tick marks on the r axis of both plots.
#include "screen/screen_model.h"
#include "core/arithmetic.h"

namespace numerov {

// One mark at every whole radius i = 1, 2, ... while i <= bound: a line from
// (255·i/Rmax, top) to (255·i/Rmax, bottom) in the foreground colour. The
// pen ends at the bottom of the last mark.
void draw_tick_marks(ScreenModel& screen, Stored bound, Stored max_radius, Stored top, Stored bottom);

}  // namespace numerov
