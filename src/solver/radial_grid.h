#pragma once
// The exponential radial grid r(x) = a (exp(x/h) - 1), x = 0 ... N: dense near
// the origin, r + a growing by exp(1/h) from one point to the next.
#include <memory>
#include <vector>

#include "core/arithmetic.h"

namespace numerov {

struct RadialGrid {
    RadialGrid() = default;
    // A grid given by its fields alone: every value is computed when asked.
    RadialGrid(int n, Stored h, Stored a) : point_count(n), index_scale(h), grid_scale(a) {}

    int point_count = 0;        // N
    Stored index_scale = 100;   // h
    Stored grid_scale = 0;      // a = Rmax / (exp(N/h) - 1)

    // r(x) = (exp(x/h) - 1) a, rounded once.
    Stored radius(int x) const {
        return has_tables_for(x) ? m_radii[static_cast<std::size_t>(x)] : computed_radius(x);
    }
    // exp(x/h) at full width.
    Wide index_exponential(int x) const;

private:
    friend RadialGrid make_radial_grid(int point_count, Stored max_radius, const RadialGrid& previous);
    Stored computed_radius(int x) const;
    // Whether the tables below were made for the fields as they stand (a grid
    // whose fields were set by hand computes every value).
    bool has_tables_for(int x) const {
        return x >= 0 && x < static_cast<int>(m_radii.size()) && grid_scale == m_tables_scale &&
               index_scale == m_tables_index_scale;
    }

    // exp(x/h) for x = 0 ... N: they depend only on the index and h, so every
    // grid of a run shares the one table.
    std::shared_ptr<const std::vector<Wide>> m_exponentials;
    std::vector<Stored> m_radii;  // r(0 ... N), each as radius() rounds it
    Stored m_tables_scale = 0, m_tables_index_scale = 0;
};

// The grid for N points up to Rmax, with r(0 ... N) worked out at once. The
// exponentials of `previous` are taken over when it has N points too.
RadialGrid make_radial_grid(int point_count, Stored max_radius, const RadialGrid& previous = {});

}  // namespace numerov
