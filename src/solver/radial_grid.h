#pragma once
// The exponential radial grid r(x) = a (exp(x/h) - 1), x = 0 ... N: dense near
// the origin, r + a growing by exp(1/h) from one point to the next.
#include "core/arithmetic.h"

namespace numerov {

struct RadialGrid {
    int point_count = 0;        // N
    Stored index_scale = 100;   // h
    Stored grid_scale = 0;      // a = Rmax / (exp(N/h) - 1)

    // r(x) = (exp(x/h) - 1) a, rounded once.
    Stored radius(int x) const;
};

RadialGrid make_radial_grid(int point_count, Stored max_radius);

}  // namespace numerov
