#include "solver/radial_grid.h"

namespace numerov {

// a = Rmax / (exp(N/h) - 1). For large N the exponential lies far outside the
// single range; it is an intermediate, so only the quotient is checked, and a
// quotient below the normal range is kept as a subnormal (or 0).
RadialGrid make_radial_grid(int point_count, Stored max_radius) {
    RadialGrid grid;
    grid.point_count = point_count;
    grid.index_scale = 100;
    Wide t = Wide(point_count) / grid.index_scale;
    t = exponential(t);
    t = t - 1;
    grid.grid_scale = store(divide(max_radius, t));
    return grid;
}

Stored RadialGrid::radius(int x) const {
    Wide t = Wide(x) / index_scale;
    t = exponential(t);
    t = t - 1;
    return store(t * grid_scale);
}

}  // namespace numerov
