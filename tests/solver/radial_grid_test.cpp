// Expected bit patterns from tools/reference/solver_reference.py (mpmath,
// 64-bit intermediates, rounded directly to single at each store).
#include "solver/radial_grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solver_test_support.h"

namespace numerov {
namespace {

using testing::bits;

TEST(RadialGrid, TypicalGridOf401PointsTo30Bohr) {
    const RadialGrid grid = make_radial_grid(401, 30);
    EXPECT_EQ(grid.point_count(), 401);
    EXPECT_EQ(grid.index_scale(), 100);
    EXPECT_EQ(bits(grid.grid_scale()), 0x3f0dd622u);  // 0.554048657
    EXPECT_EQ(bits(grid.radius(1)), 0x3bb67622u);   // 0.00556828175
    EXPECT_EQ(bits(grid.radius(100)), 0x3f73b70bu); // 0.952011764
    EXPECT_EQ(bits(grid.radius(400)), 0x41ed9160u); // 29.6959839
    EXPECT_EQ(grid.radius(401), 30);
}

struct GridCase {
    const char* name;
    int point_count;
    Stored max_radius;
    std::uint32_t grid_scale;  // bits
    std::uint32_t outer_radius;  // bits of r(N)
};

// r(N) is Rmax only up to rounding (N = 1); a tiny scale keeps only the bits
// a subnormal has (N = 9001), and one below half the smallest subnormal is 0.
const GridCase grid_cases[] = {
    {"one_point", 1, 30, 0x453a9066u /* 2985.0249 */, 0x41efffffu /* 29.9999981 */},
    {"three_points", 3, 30, 0x447644cdu /* 985.075012 */, 0x41f00000u /* 30 */},
    {"subnormal_scale", 9001, 1, 0x0008d56eu /* 8.11248115e-40 */, 0x3f800000u /* 1 */},
    {"scale_underflows_to_zero", 32767, 1, 0x00000000u, 0x00000000u},
};

class RadialGridCases : public ::testing::TestWithParam<GridCase> {};

TEST_P(RadialGridCases, ScaleOuterRadiusAndOrigin) {
    const GridCase& c = GetParam();
    const RadialGrid grid = make_radial_grid(c.point_count, c.max_radius);
    EXPECT_EQ(bits(grid.grid_scale()), c.grid_scale);
    EXPECT_EQ(bits(grid.radius(c.point_count)), c.outer_radius);
    EXPECT_EQ(bits(grid.radius(0)), 0u);  // exactly +0 for any scale
}

INSTANTIATE_TEST_SUITE_P(Grids, RadialGridCases, ::testing::ValuesIn(grid_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RadialGrid, SubnormalScaleIsKept) {
    const RadialGrid grid = make_radial_grid(9001, 1);
    EXPECT_EQ(std::fpclassify(grid.grid_scale()), FP_SUBNORMAL);
}

TEST(RadialGrid, ZeroMaximumRadiusPutsEveryPointAtTheOrigin) {
    const RadialGrid grid = make_radial_grid(401, 0);
    EXPECT_EQ(grid.grid_scale(), 0);
    EXPECT_EQ(grid.radius(1), 0);
    EXPECT_EQ(grid.radius(401), 0);
}

TEST(RadialGrid, PointsGrowByTheIndexScaleFactor) {
    // (r(x+1) + a) / (r(x) + a) = exp(1/100), to single precision.
    const RadialGrid grid = make_radial_grid(401, 30);
    const double a = grid.grid_scale();
    for (int x : {1, 50, 200, 400}) {
        const double ratio = (double(grid.radius(x + 1)) + a) / (double(grid.radius(x)) + a);
        EXPECT_NEAR(ratio, std::exp(0.01), 4e-7) << x;
    }
}

// r(x) = (exp(x/h) - 1) a as the formula reads, rounded once to single.
float formula_radius(int x, float a) {
    const long double t = std::exp(static_cast<long double>(x) / 100) - 1;
    return static_cast<float>(t * a);
}

// The grid works its radii and exponentials out once; each must be what the
// formula gives, for a fresh grid, for one that takes over the exponentials
// of the grid before it, and for a grid whose fields were set by hand.
TEST(RadialGrid, KeptValuesAreTheFormulasValues) {
    const RadialGrid first = make_radial_grid(1001, 30);
    const RadialGrid second = make_radial_grid(1001, 7.25f, first);
    const RadialGrid other_count = make_radial_grid(401, 7.25f, first);
    for (const RadialGrid* grid : {&first, &second, &other_count}) {
        const long double a = grid->grid_scale();
        EXPECT_EQ(grid->grid_scale(),
                  static_cast<float>((grid == &first ? 30.0L : 7.25L) /
                                     (std::exp(static_cast<long double>(grid->point_count()) / 100) - 1)));
        for (int x = 0; x <= grid->point_count() + 2; ++x) {
            ASSERT_EQ(bits(grid->radius(x)), bits(formula_radius(x, grid->grid_scale()))) << x;
            ASSERT_TRUE(grid->index_exponential(x) == exponential(Wide(x) / 100)) << x;
        }
        EXPECT_GT(a, 0);
    }
    const RadialGrid changed(second.point_count(), second.index_scale(), 1);
    EXPECT_EQ(bits(changed.radius(50)), bits(formula_radius(50, 1))) << "a scale set by hand";
}
}  // namespace
}  // namespace numerov
