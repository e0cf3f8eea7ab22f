// The search on the user's own potential: the harmonic well, which binds
// above 0 and does not vanish far out, against its exact levels, and two
// wells that vanish far out against an independent solution on a grid
// uniform in log r (tools/reference/log_grid_levels_reference.py
// --potential FORMULA, its E and P'(0) written here as it printed them).
// Each state on its own grid (--rmax auto), 401 points unless a case says.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formula/formula_potential.h"
#include "levels/level_error.h"
#include "levels/level_search.h"

namespace numerov {
namespace {

CalculationInput formula_input(const std::string& formula, int l, int points) {
    auto got = read_formula(formula);
    CalculationInput input;
    input.kind = PotentialKind::Formula;
    input.user_potential = std::get<std::shared_ptr<const UserPotential>>(got);
    input.angular_momentum = float(l);
    input.point_count = points;
    return input;
}

struct FormulaCase {
    const char* name;
    const char* formula;
    int n, l;
    double energy, slope;  // the reference's, P'(0) for the s states' shift
    double charge_at_origin = 0;
    int points = 401;
};

class FormulaLevels : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaLevels, AgreeWithTheIndependentLevels) {
    const FormulaCase& c = GetParam();
    const Level level = find_state_auto(formula_input(c.formula, c.l, c.points), c.n);
    ASSERT_TRUE(level.found) << level.message;
    EXPECT_TRUE(level.good()) << level.message;
    EXPECT_EQ(level.found->resolved_nodes, c.n - c.l - 1);
    // The s states' shift of 2P(1) - P(2) for the charge at the origin, and
    // twice the Numerov step's error (levels/level_error.h), on the state's
    // own grid; the error's size for L >= 1 is taken as that of an s state
    // of the same slope. And the seeds' wall at Rmax, where the tail has
    // decayed by e^-auto_decay: up to e^-2 auto_decay of |E| (a Gaussian
    // tail is farther from the seeds' exponential than a Coulomb one).
    const double a = testing::grid_scale_of(c.points, level.max_radius);
    const double shift = c.l == 0 ? testing::s_state_shift(c.slope, a, c.charge_at_origin) : 0.0;
    const double wall = std::exp(-2 * double(auto_decay)) * std::fabs(c.energy);
    EXPECT_NEAR(level.found->energy, c.energy + shift, 2 * testing::allowance(c.slope, a) + wall)
        << "Rmax " << level.max_radius;
}

// V = r^2 / 2: E = 2 (n - L - 1) + L + 3/2; the slope of the normalised 1s,
// P = 2 pi^(-1/4) r exp(-r^2 / 2), is 2 pi^(-1/4), and that of 2s
// sqrt(3/2) times it; for L >= 1 the 1s's bounds the error.
const double harmonic_slope = 2 / std::pow(3.141592653589793, 0.25);

INSTANTIATE_TEST_SUITE_P(
    Wells, FormulaLevels,
    ::testing::Values(FormulaCase{"harmonic_1s", "0.5*r^2", 1, 0, 1.5, harmonic_slope},
                      FormulaCase{"harmonic_2p", "harmonic", 2, 1, 2.5, harmonic_slope},
                      FormulaCase{"harmonic_2s", "0.5*r^2", 2, 0, 3.5, -std::sqrt(1.5) * harmonic_slope},
                      FormulaCase{"harmonic_3d", "0.5*r^2", 3, 2, 3.5, harmonic_slope},
                      FormulaCase{"harmonic_3s", "0.5*r^2", 3, 0, 5.5, std::sqrt(15.0 / 8) * harmonic_slope},
                      // -2 exp(-r/2)/r: a Coulomb well of charge 2 at the origin, screened.
                      FormulaCase{"yukawa_1s", "yukawa", 1, 0, -1.1636768681802614, 5.44296829589525, 2},
                      // A flat well 10 deep out to r = 2, with no charge at the origin.
                      FormulaCase{"woods_saxon_1s", "woods-saxon", 1, 0, -8.345861866415461, 1.789431620923648},
                      FormulaCase{"woods_saxon_2s", "-10/(1+exp((r-2)/0.3))", 2, 0, -5.042728046244085,
                                  -2.7020377549161188},
                      FormulaCase{"woods_saxon_2p", "woods-saxon", 2, 1, -6.945184825636187, 1.789431620923648}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numerov
