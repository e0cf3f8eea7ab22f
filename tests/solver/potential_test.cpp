// Exact values are worked by hand (dyadic radii and charges); the others come
// from tools/reference/solver_reference.py (mpmath, 64-bit intermediates,
// rounded directly to single).
#include "solver/potential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "solver_test_support.h"

namespace numerov {
namespace {

using testing::bits;
using testing::fault_of;
using testing::green_sellin_zachor;
using testing::hydrogen_like;
using testing::orsenda;

struct PotentialCase {
    const char* name;
    CalculationInput input;
    Stored r;
    std::uint32_t expected;  // bits of V(r)
};

const PotentialCase potential_cases[] = {
    {"hydrogenic", hydrogen_like(3), 0.25f, bits(-12.0f)},
    {"hydrogenic_unit_charge", hydrogen_like(1), 0.5f, bits(-2.0f)},
    // One electron: no screening, V = -Z/r in either form.
    {"gsz_one_electron_near", green_sellin_zachor(3, 1, 1, 1), 0.5f, bits(-6.0f)},
    {"gsz_one_electron_far", green_sellin_zachor(3, 1, 1, 1), 128.0f, bits(-3.0f / 128)},
    // A tiny H makes the screening term visible at q = 75: exactly 75 drops
    // it (-(Z - Ne + 1)/r), one ulp below keeps it.
    {"gsz_q_exactly_75_far_field", green_sellin_zachor(10, 1e-30f, 0.25f, 6), 18.75f,
     0xbe888889u /* -0.266666681 */},
    {"gsz_q_just_below_75_full_form", green_sellin_zachor(10, 1e-30f, 0.25f, 6),
     0x1.2bfffep+4f /* 18.7499981 */, 0xbe88e5eau /* -0.267379105 */},
    {"gsz_screened", green_sellin_zachor(3, 1, 1, 3), 0.5f, 0xc08da2ccu /* -4.42612267 */},
    // A = 1: only exp(-a1 r) is weighted; (2.5 e^-0.5 + 1) / 0.5.
    {"orsenda_A_one", orsenda(3, 1, 1, 7), 0.5f, 0xc0a10b7fu /* -5.03265333 */},
    {"orsenda_two_exponentials", orsenda(3, 0.25f, 2, 0.5f), 0.5f, 0xc0ac2bd8u /* -5.38035202 */},
    // Far out the screened charge is 1: (Z - 0.5) e^-50 vanishes beside 1.
    {"orsenda_far_field", orsenda(3, 0.25f, 1, 1), 50.0f, bits(-0.02f)},
    {"no_potential", CalculationInput{}, 0.5f, bits(0.0f)},
};

class PotentialCases : public ::testing::TestWithParam<PotentialCase> {};

TEST_P(PotentialCases, Value) {
    const PotentialCase& c = GetParam();
    EXPECT_EQ(bits(central_potential(c.input, c.r)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Potentials, PotentialCases, ::testing::ValuesIn(potential_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Potential, OrsendaNearTheOriginSeesZPlusOneHalf) {
    // r V -> -[(Z - 0.5) + 1] as both exponentials tend to 1.
    const CalculationInput input = orsenda(3, 0.25f, 2, 0.5f);
    const Stored r = 1e-6f;
    EXPECT_NEAR(double(central_potential(input, r)) * double(r), -3.5, 1e-5);
}

TEST(Potential, OrsendaWithAOneIgnoresTheSecondExponent) {
    const CalculationInput a = orsenda(3, 1, 1.5f, 0.1f);
    const CalculationInput b = orsenda(3, 1, 1.5f, 40);
    for (Stored r : {0.001f, 0.3f, 2.0f, 17.0f}) {
        EXPECT_EQ(bits(central_potential(a, r)), bits(central_potential(b, r))) << r;
    }
}

TEST(Potential, GreenSellinZachorWithZeroRangeDividesByZero) {
    const CalculationInput input = green_sellin_zachor(3, 1, 0, 3);
    EXPECT_EQ(fault_of([&] { central_potential(input, 0.5f); }), "Division by zero");
}

struct CoefficientCase {
    const char* name;
    CalculationInput input;
    Stored r;
    Stored expected;
};

CalculationInput with(CalculationInput input, Stored l, Stored e) {
    input.angular_momentum = l;
    input.energy = e;
    return input;
}

const CoefficientCase coefficient_cases[] = {
    // L(L+1)/r^2 - 2E: 6/0.25 + 1.
    {"no_potential_centrifugal", with(testing::no_potential(0), 2, -0.5f), 0.5f, 25},
    // L = 0: the centrifugal term is exactly 0, even where 1/r^2 is far
    // beyond the single range.
    {"s_wave_tiny_radius", with(testing::no_potential(0), 0, -0.5f), 1e-30f, 1},
    {"s_wave_subnormal_radius", with(testing::no_potential(0), 0, -0.5f),
     std::numeric_limits<float>::denorm_min(), 1},
    // 2/0.25 + 2(-2 + 0.5).
    {"hydrogenic_p_wave", with(hydrogen_like(1), 1, -0.5f), 0.5f, 5},
    // Any real L: (1.5/0.25) 0.5.
    {"half_integer_L", with(testing::no_potential(0), 0.5f, 0), 0.5f, 3},
    // E = 0 and no potential: nothing but the centrifugal term, here 0.
    {"free_s_wave_at_zero_energy", with(testing::no_potential(0), 0, 0), 3.0f, 0},
};

class CoefficientCases : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(CoefficientCases, Value) {
    const CoefficientCase& c = GetParam();
    EXPECT_EQ(bits(radial_coefficient(c.input, c.r)), bits(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Coefficients, CoefficientCases, ::testing::ValuesIn(coefficient_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RadialCoefficient, CentrifugalTermBeyondTheSingleRangeOverflows) {
    const CalculationInput input = with(testing::no_potential(0), 1, -0.5f);
    EXPECT_EQ(fault_of([&] { radial_coefficient(input, 1e-30f); }), "Overflow");
}

}  // namespace
}  // namespace numerov
