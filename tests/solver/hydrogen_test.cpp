// The solver against closed forms: for V = -Z/r at the exact eigenvalue
// E = -Z^2/(2n^2) the normalised P(r) = r R_nl(r) of the hydrogen-like atom,
//   1s: 2 Z^(3/2) r e^(-Zr)
//   2s: (Z^(3/2)/sqrt 2) r (1 - Zr/2) e^(-Zr/2)
//   2p: (Z^(5/2)/(2 sqrt 6)) r^2 e^(-Zr/2)
//   3d: (4 Z^(7/2)/(81 sqrt 30)) r^3 e^(-Zr/3)
// Each is normalised (integral of P^2 over r is 1). The seeds are positive, so
// the closed form is signed to be positive in the tail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solver/numerov.h"
#include "solver_test_support.h"

namespace numerov {
namespace {


struct State {
    const char* name;
    int z, n, l;
    double tolerance;  // of max |P - P_exact| / max |P_exact|
};

double closed_form(const State& s, double r) {
    const double z = s.z;
    const double x = z * r;
    if (s.n == 1) return 2 * std::pow(z, 0.5) * x * std::exp(-x);
    if (s.n == 2 && s.l == 0) return std::pow(z, 0.5) / std::sqrt(2.0) * x * (1 - x / 2) * std::exp(-x / 2);
    if (s.n == 2 && s.l == 1) return std::pow(z, 0.5) / (2 * std::sqrt(6.0)) * x * x * std::exp(-x / 2);
    return 4 * std::pow(z, 0.5) / (81 * std::sqrt(30.0)) * x * x * x * std::exp(-x / 3);
}

class HydrogenLike : public ::testing::TestWithParam<State> {};

TEST_P(HydrogenLike, FollowsTheClosedForm) {
    const State& s = GetParam();
    // The tail e^(-Zr/n) falls to e^-30 at the outer end.
    testing::Calculation c(testing::with_run(testing::hydrogen_like(Stored(s.z)), Stored(s.l),
                                             Stored(-0.5 * s.z * s.z / (s.n * s.n)), Stored(30.0 * s.n / s.z), 401));
    c.run();
    if (HasFatalFailure()) return;
    const RadialGrid& grid = c.grid;
    const WaveFunction& p = c.p;

    const double sign = closed_form(s, double(grid.radius(grid.point_count()))) < 0 ? -1 : 1;
    double peak = 0;
    for (int i = 1; i <= grid.point_count(); ++i) {
        peak = std::max(peak, std::fabs(closed_form(s, double(grid.radius(i)))));
    }
    // Where the function is not tiny: the relative error of the tail and of
    // the r^(l+1) rise at the origin says nothing about the integration.
    double worst = 0;
    int worst_at = 0;
    for (int i = 1; i <= grid.point_count(); ++i) {
        const double expected = sign * closed_form(s, double(grid.radius(i)));
        if (std::fabs(expected) < 1e-3 * peak) continue;
        const double error = std::fabs(double(p[i]) - expected) / peak;
        if (error > worst) {
            worst = error;
            worst_at = i;
        }
    }
    EXPECT_LT(worst, s.tolerance) << "worst error " << worst << " at i = " << worst_at;
}

// On 401 points the errors found are 2-4e-5 of the peak for 1s, 2s and 2p,
// about four digits. They come from single precision, not from the spacing:
// the same recurrence with every value kept at 64 bits is within 2e-6. Each
// pass takes a difference of two nearly equal products, so the rounding of
// the coefficients c-, c0, c+ (relative 6e-8) acts like an error in f of the
// order of 6e-8 / h^2, and it adds up over 400 passes. For 3d the errors
// reach 0.7-1.8e-4, on the rise near the origin, where the solution that
// grows like r^-l inwards, seeded by that rounding, is largest beside the r^3
// of the exact function. The tolerances allow 2-3 times what was found.
const State states[] = {
    {"Z1_1s", 1, 1, 0, 1e-4}, {"Z1_2s", 1, 2, 0, 1e-4}, {"Z1_2p", 1, 2, 1, 1e-4},
    {"Z1_3d", 1, 3, 2, 4e-4}, {"Z2_1s", 2, 1, 0, 1e-4}, {"Z2_2s", 2, 2, 0, 1e-4},
    {"Z2_2p", 2, 2, 1, 1e-4}, {"Z2_3d", 2, 3, 2, 4e-4}, {"Z3_1s", 3, 1, 0, 1e-4},
    {"Z3_3d", 3, 3, 2, 4e-4},
};

INSTANTIATE_TEST_SUITE_P(States, HydrogenLike, ::testing::ValuesIn(states),
                         [](const auto& info) { return std::string(info.param.name); });

// Kind 3 with one electron has no screening: (Z - 1) + 1 + 0/d is Z exactly,
// in both the near and the far form, so the whole calculation is kind 1's.
TEST(GreenSellinZachorOneElectron, EqualsHydrogenicBitForBit) {
    const CalculationInput hydrogenic = testing::with_run(testing::hydrogen_like(2), 1, -0.45f, 30, 401);
    // D = 0.2: q = 75 at r = 15, so both forms are used.
    const CalculationInput screened = testing::with_run(testing::green_sellin_zachor(2, 1.5f, 0.2f, 1), 1, -0.45f, 30, 401);

    testing::Calculation one(hydrogenic), three(screened);
    one.run();
    three.run();
    if (HasFatalFailure()) return;

    for (int i = 0; i <= 401; ++i) ASSERT_EQ(testing::bits(one.p[i]), testing::bits(three.p[i])) << i;
    EXPECT_EQ(testing::bits(one.summary.norm_sum), testing::bits(three.summary.norm_sum));
    EXPECT_EQ(one.summary.peak_index, three.summary.peak_index);
}

}  // namespace
}  // namespace numerov
