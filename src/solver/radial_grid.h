#pragma once
// The exponential radial grid r(x) = a (exp(x/h) - 1), x = 0 ... N: dense near
// the origin, r + a growing by exp(1/h) from one point to the next.
#include <memory>
#include <vector>

#include "core/arithmetic.h"

namespace numerov {

// A value: made once (by make_radial_grid, or from its three numbers) and
// never changed; a grid is replaced whole.
class RadialGrid {
public:
    RadialGrid() = default;
    // A grid given by N, h and a alone: every value is computed when asked.
    RadialGrid(int point_count, Stored index_scale, Stored grid_scale)
        : m_point_count(point_count), m_index_scale(index_scale), m_grid_scale(grid_scale) {}

    int point_count() const { return m_point_count; }    // N
    Stored index_scale() const { return m_index_scale; }  // h
    Stored grid_scale() const { return m_grid_scale; }    // a = Rmax / (exp(N/h) - 1)

    // r(x) = (exp(x/h) - 1) a, rounded once.
    Stored radius(int x) const { return has_tables_for(x) ? m_radii[static_cast<std::size_t>(x)] : computed_radius(x); }
    // exp(x/h) at full width.
    Wide index_exponential(int x) const;

private:
    friend RadialGrid make_radial_grid(int point_count, Stored max_radius, const RadialGrid& previous);
    Stored computed_radius(int x) const;
    // The tables, where there are any, were made for this grid's own N, h
    // and a, and hold every value from 0 to N.
    bool has_tables_for(int x) const { return x >= 0 && x < static_cast<int>(m_radii.size()); }

    int m_point_count = 0;
    Stored m_index_scale = 100;
    Stored m_grid_scale = 0;
    // exp(x/h) for x = 0 ... N: they depend only on the index and h, so every
    // grid of a run shares the one table.
    std::shared_ptr<const std::vector<Wide>> m_exponentials;
    std::vector<Stored> m_radii;  // r(0 ... N), each as radius() rounds it
};

// The grid for N points up to Rmax, with r(0 ... N) worked out at once. The
// exponentials of `previous` are taken over when it has N points too.
RadialGrid make_radial_grid(int point_count, Stored max_radius, const RadialGrid& previous = {});

}  // namespace numerov
