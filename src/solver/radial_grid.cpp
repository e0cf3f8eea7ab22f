#include "solver/radial_grid.h"

namespace numerov {

namespace {

Wide exponential_of_index(int x, Stored index_scale) {
    const Wide t = Wide(x) / index_scale;
    return exponential(t);
}

Stored radius_of(Wide index_exponential, Stored grid_scale) {
    const Wide t = index_exponential - 1;
    return store(t * grid_scale);
}

}  // namespace

// a = Rmax / (exp(N/h) - 1). For large N the exponential lies far outside the
// single range; it is an intermediate, so only the quotient is checked, and a
// quotient below the normal range is kept as a subnormal (or 0).
RadialGrid make_radial_grid(int point_count, Stored max_radius, const RadialGrid& previous) {
    RadialGrid grid;
    grid.m_point_count = point_count;
    grid.m_index_scale = 100;
    const std::size_t count = point_count >= 0 ? static_cast<std::size_t>(point_count) + 1 : 0;
    if (previous.m_exponentials && previous.m_exponentials->size() == count &&
        previous.m_index_scale == grid.m_index_scale) {
        grid.m_exponentials = previous.m_exponentials;
    } else {
        auto exponentials = std::make_shared<std::vector<Wide>>(count);
        for (std::size_t x = 0; x < count; ++x) {
            (*exponentials)[x] = exponential_of_index(static_cast<int>(x), grid.m_index_scale);
        }
        grid.m_exponentials = std::move(exponentials);
    }
    const std::vector<Wide>& exponentials = *grid.m_exponentials;

    Wide t = count != 0 ? exponentials.back() : exponential_of_index(point_count, grid.m_index_scale);
    t = t - 1;
    grid.m_grid_scale = store(divide(max_radius, t));

    grid.m_radii.resize(count);
    for (std::size_t x = 0; x < count; ++x) grid.m_radii[x] = radius_of(exponentials[x], grid.m_grid_scale);
    return grid;
}

Stored RadialGrid::computed_radius(int x) const {
    return radius_of(exponential_of_index(x, m_index_scale), m_grid_scale);
}

Wide RadialGrid::index_exponential(int x) const {
    if (has_tables_for(x)) return (*m_exponentials)[static_cast<std::size_t>(x)];
    return exponential_of_index(x, m_index_scale);
}

}  // namespace numerov
