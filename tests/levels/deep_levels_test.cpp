// --rmax auto for the inner shells of kinds 2 and 3: states that feel far
// more than the potential's far charge, so that the first grid, chosen for
// that far charge, is too wide for the seeds at their depth. Each is found
// on its own grid, held by it, and agrees with an independent solution on
// a grid uniform in log r (tools/reference/log_grid_levels_reference.py,
// its E and P'(0) written here as it printed them, e.g.
//   log_grid_levels_reference.py --kind 3 --charge 18 --H 3.6573 --D 1.0449
//       --electrons 18 --L 0 --n 1).
#include <gtest/gtest.h>

#include <cmath>

#include "levels/level_error.h"
#include "levels/level_search.h"
#include "support/calculation_inputs.h"

namespace numerov {
namespace {

struct DeepCase {
    const char* name;
    CalculationInput potential;
    double charge_at_origin;
    int n, l;
    double energy, slope;  // the reference's
};

const CalculationInput orsenda_19 = testing::orsenda(19, 0.5f, 1, 3);
const CalculationInput orsenda_30 = testing::orsenda(30, 0.6f, 3, 1);
const CalculationInput argon = testing::green_sellin_zachor(18, 3.6573f, 1.0449f, 18);
const CalculationInput krypton_like = testing::green_sellin_zachor(36, 5, 1.2f, 36);

class DeepStates : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepStates, AreFoundOnTheirOwnGridAndAgreeWithTheReference) {
    const DeepCase& c = GetParam();
    CalculationInput input = c.potential;
    input.point_count = 401;
    input.angular_momentum = float(c.l);
    const Level level = find_state_auto(input, c.n);
    ASSERT_TRUE(level.found) << level.message;
    EXPECT_TRUE(level.held) << level.message;
    EXPECT_EQ(level.found->resolved_nodes, c.n - c.l - 1);

    // The bias of 2P(1) - P(2) for s states and the Numerov step's error
    // (levels/level_error.h) on the state's own grid. The bias is its first
    // order in the charge at the origin times r(2), so that much of it is
    // left to the next order; the step's error is an estimate of its size,
    // taken twice.
    const double a = testing::grid_scale_of(401, level.max_radius);
    const double s_slope = c.l == 0 ? c.slope : testing::hydrogenic_s_slope(c.charge_at_origin, c.n);
    const double shift = c.l == 0 ? testing::s_state_shift(c.slope, a, c.charge_at_origin) : 0.0;
    const double second_order = c.charge_at_origin * a * testing::first_step() * (2 + testing::first_step());
    EXPECT_NEAR(level.found->energy, c.energy + shift,
                2 * testing::allowance(s_slope, a) + std::fabs(shift) * second_order)
        << "Rmax " << level.max_radius;
}

INSTANTIATE_TEST_SUITE_P(
    InnerShells, DeepStates,
    ::testing::Values(
        // The seeds of the far charge's first grid vanish above these.
        DeepCase{"orsenda_19_1s", orsenda_19, 19.5, 1, 0, -156.38499478953236, 170.49829343375652},
        DeepCase{"orsenda_19_2s", orsenda_19, 19.5, 2, 0, -21.42001643822435, -55.063205702094024},
        DeepCase{"orsenda_19_2p", orsenda_19, 19.5, 2, 1, -20.04308398166189, 0.02984715770951741},
        DeepCase{"orsenda_30_1s", orsenda_30, 30.5, 1, 0, -404.18834557548035, 334.4732145803379},
        DeepCase{"orsenda_30_2p", orsenda_30, 30.5, 2, 1, -63.42016619258485, 0.09750517953385365},
        DeepCase{"argon_1s", argon, 18, 1, 0, -114.05225320636539, 147.94563609732958},
        DeepCase{"krypton_like_1s", krypton_like, 36, 1, 0, -521.285018468364, 424.85648153614466},
        DeepCase{"krypton_like_2s", krypton_like, 36, 2, 0, -71.71945696318573, -134.42043835098994},
        DeepCase{"krypton_like_2p", krypton_like, 36, 2, 1, -65.95455235790119, 0.1313783477979198},
        // Shells the first grid already held: unchanged by the way down.
        DeepCase{"orsenda_19_3s", orsenda_19, 19.5, 3, 0, -3.261342251591707, 22.527269430791964},
        DeepCase{"orsenda_19_3p", orsenda_19, 19.5, 3, 1, -2.637454552937014, -0.012438604381691722},
        DeepCase{"argon_2s", argon, 18, 2, 0, -10.995882415930055, -41.87960805832672},
        DeepCase{"argon_3s", argon, 18, 3, 0, -1.102476486865705, 13.70045679489087},
        DeepCase{"argon_2p", argon, 18, 2, 1, -8.675205845162111, 0.01844260286051244},
        DeepCase{"argon_3p", argon, 18, 3, 1, -0.6055938689626726, -0.005367932562886465},
        DeepCase{"argon_3d", argon, 18, 3, 2, -0.06648826657315036, 4.262789315511737e-08},
        DeepCase{"krypton_like_3d", krypton_like, 36, 3, 2, -6.352267334282484, 9.42718351399763e-06}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numerov
