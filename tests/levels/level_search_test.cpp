// The search on its own: hydrogen-like levels against -Z^2/(2n^2), the node
// counts, the bracket's width, and the states it cannot find.
#include "levels/level_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "levels/level_error.h"
#include "solver/radial_grid.h"

namespace numerov {
namespace {

CalculationInput hydrogenic(float charge, int l, float max_radius, int points = 401) {
    CalculationInput input;
    input.point_count = points;
    input.kind = PotentialKind::Hydrogenic;
    input.nuclear_charge = charge;
    input.angular_momentum = float(l);
    input.max_radius = max_radius;
    return input;
}

Trial trial_at(CalculationInput input, float energy) {
    input.energy = energy;
    const RadialGrid grid = make_radial_grid(input.point_count, input.max_radius);
    WaveFunction wave(input.point_count);
    return run_trial(input, grid, wave);
}

struct HydrogenCase {
    int charge, n, l;
};

class HydrogenLevels : public ::testing::TestWithParam<HydrogenCase> {};

// Rmax = 30 n / Z: the tail of the state, r^n exp(-Z r / n), is about e^-30
// of its peak there, so the seeds' boundary and the box change nothing at
// single precision, and sqrt(-2E) Rmax = 30 keeps the seeds far above the
// underflow at 110.88. The same Rmax puts Z a / n = 0.5545 for every state,
// so every case has the same relative allowance.
TEST_P(HydrogenLevels, AgreeWithTheExactEnergyWithinTheGridsError) {
    const auto [charge, n, l] = GetParam();
    const float max_radius = float(30.0 * n / charge);
    const CalculationInput input = hydrogenic(float(charge), l, max_radius);
    const Level level = find_level(input, n);
    ASSERT_TRUE(level.found) << level.message;

    const double exact = -double(charge) * charge / (2.0 * n * n);
    const double a = testing::grid_scale_of(401, max_radius);
    const double slope = testing::hydrogenic_s_slope(charge, n);
    const double shift = l == 0 ? testing::s_state_shift(slope, a, charge) : 0.0;
    const double tolerance = testing::allowance(slope, a);
    EXPECT_NEAR(level.found->energy, exact + shift, tolerance)
        << "Z=" << charge << " n=" << n << " L=" << l;
    EXPECT_LT(tolerance, 2.3e-4 * std::fabs(exact));

    EXPECT_EQ(level.found->resolved_nodes, n - l - 1);
    // Up to L = 2 the grid resolves the centrifugal term from point 1, so
    // every sign change of P(1 ... N) counts.
    if (l <= 2) {
        EXPECT_EQ(level.found->nodes, n - l - 1);
    }
}

std::vector<HydrogenCase> hydrogen_cases() {
    std::vector<HydrogenCase> cases;
    for (int charge = 1; charge <= 3; ++charge)
        for (int n = 1; n <= 4; ++n)
            for (int l = 0; l < n; ++l) cases.push_back({charge, n, l});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ZOneToThreeNOneToFour, HydrogenLevels, ::testing::ValuesIn(hydrogen_cases()));

// Two neighbouring singles: the energy found and one of its neighbours start
// the plot on opposite sides of the axis (or the start is exactly 0).
TEST(LevelSearch, TheBracketIsTwoNeighbouringSingles) {
    for (const auto& [l, n] : {std::pair{0, 1}, std::pair{0, 3}, std::pair{2, 3}}) {
        const CalculationInput input = hydrogenic(1, l, float(30 * n));
        const Level level = find_level(input, n);
        ASSERT_TRUE(level.found) << level.message;
        const float e = level.found->energy;
        const SearchReal here = trial_at(input, e).origin_value;
        const SearchReal below = trial_at(input, std::nextafter(e, -1.0f)).origin_value;
        const SearchReal above = trial_at(input, std::nextafter(e, 0.0f)).origin_value;
        EXPECT_TRUE(here == 0 || (here > 0) != (below > 0) || (here > 0) != (above > 0))
            << "n=" << n << " L=" << l;
        // Not just any sign change: the one nearer the found energy.
        EXPECT_LE(std::fabs(here), std::fmax(std::fabs(below), std::fabs(above)));
    }
}

TEST(LevelSearch, TheFoundTrialIsTheDialoguesCalculation) {
    const CalculationInput input = hydrogenic(1, 0, 30);
    const Level level = find_level(input, 1);
    ASSERT_TRUE(level.found);
    const Trial again = trial_at(input, level.found->energy);
    EXPECT_EQ(again.summary.peak_value, level.found->summary.peak_value);
    EXPECT_EQ(again.summary.peak_index, level.found->summary.peak_index);
    // The 1s peak of 2r exp(-r) is at r = 1; grid point 103 is the nearest.
    EXPECT_EQ(level.found->summary.peak_index, 103);
}

TEST(LevelSearch, EveryStateBelowAnEnergy) {
    // Below -0.04 lie n = 1, 2, 3 (-0.5, -0.125, -0.0556); n = 4 is -0.03125.
    const auto levels = find_levels_below(hydrogenic(1, 0, 90), -0.04f);
    ASSERT_EQ(levels.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(levels[i].n, i + 1);
        ASSERT_TRUE(levels[i].found) << levels[i].message;
        EXPECT_NEAR(levels[i].found->energy, -0.5 / ((i + 1) * (i + 1)), 1e-3);
    }
}

TEST(LevelSearch, NoStateBelowTheLowest) {
    const auto levels = find_levels_below(hydrogenic(1, 1, 60), -0.2f);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_FALSE(levels[0].found);
    EXPECT_NE(levels[0].message.find("no state of L = 1 below E = -.2"), std::string::npos)
        << levels[0].message;
}

struct Unfound {
    const char* what;
    CalculationInput input;
    int n;
    const char* message_part;
};

class UnfoundLevels : public ::testing::TestWithParam<Unfound> {};

TEST_P(UnfoundLevels, SayWhyInWords) {
    const Unfound& c = GetParam();
    const Level level = find_level(c.input, c.n);
    EXPECT_FALSE(level.found) << c.what;
    EXPECT_NE(level.message.find(c.message_part), std::string::npos) << c.what << ": " << level.message;
}

CalculationInput no_potential() {
    CalculationInput input = hydrogenic(1, 0, 30);
    input.kind = PotentialKind::None;
    return input;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnfoundLevels,
    ::testing::Values(
        Unfound{"n equal to L", hydrogenic(1, 2, 60), 2, "no such state: n must be greater than L = 2"},
        Unfound{"n below L", hydrogenic(1, 3, 60), 1, "no such state"},
        // The 3s state reaches out to r ~ 20: a radius of 8 holds 1s and 2s only.
        Unfound{"Rmax too small", hydrogenic(1, 0, 8), 3, "this grid holds 2 state(s) of L = 0"},
        // At Rmax = 150 the seeds of an energy below -0.546 round to 0
        // (sqrt(-2E) 150 > 110.88), and 1s lies at -0.5, below every
        // ladder rung the seeds allow.
        Unfound{"Rmax too large", hydrogenic(1, 0, 150), 1, "Rmax is too large for the seeds"},
        // 5 points: four sign changes need more than the four intervals.
        Unfound{"too few points", hydrogenic(1, 0, 120, 5), 4, "not bracketed: this grid holds"},
        // V = 0 binds nothing.
        Unfound{"no potential", no_potential(), 1, "this grid holds 0 state(s)"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(LevelSearch, AFaultBecomesTheStatesMessage) {
    // L = 30 at Rmax = 30: the solution that grows towards the origin like
    // r^-30 passes the single range at once.
    const Level level = find_level(hydrogenic(1, 30, 30), 31);
    EXPECT_FALSE(level.found);
    EXPECT_NE(level.message.find("Overflow at the trial energy"), std::string::npos) << level.message;
}

// The tail's decay for hydrogen 1s at E = -1/2, where f = 1 - 2/r turns
// positive at r = 2 and the WKB exponent has a closed form:
//   D(R) = sqrt(R (R - 2)) - 2 ln((sqrt(R) + sqrt(R - 2)) / sqrt(2)).
double closed_form_decay(double r) {
    return std::sqrt(r * (r - 2)) - 2 * std::log((std::sqrt(r) + std::sqrt(r - 2)) / std::sqrt(2.0));
}

TEST(TailDecay, HydrogenOneSAgainstTheClosedForm) {
    CalculationInput input = hydrogenic(1, 0, 9.5f);
    input.energy = -0.5f;
    for (const float rmax : {3.0f, 6.0f, 9.5f, 30.0f}) {
        input.max_radius = rmax;
        const TailDecay tail = tail_decay(input, make_radial_grid(401, rmax));
        EXPECT_FALSE(tail.turning_point_beyond);
        // The grid's steps near r = 2 are about 0.02 r: the turning point
        // to within one of them, the integral to a percent.
        EXPECT_NEAR(tail.turning_radius, 2.0, 0.05) << rmax;
        EXPECT_NEAR(double(tail.decay), closed_form_decay(rmax), 0.01 * closed_form_decay(rmax) + 0.01) << rmax;
    }
    // Inside the classically allowed region there is no tail.
    input.max_radius = 1.5f;
    const TailDecay inside = tail_decay(input, make_radial_grid(401, 1.5f));
    EXPECT_TRUE(inside.turning_point_beyond);
    EXPECT_EQ(inside.decay, 0);
}

TEST(TailDecay, TheRadiusForADecayInvertsTheClosedForm) {
    CalculationInput input = hydrogenic(1, 0, 30);
    input.energy = -0.5f;
    for (const double decay : {1.0, 3.0, 5.0, 20.0}) {
        // The closed form's own root, by bisection.
        double low = 2, high = 1000;
        for (int i = 0; i < 200; ++i) (closed_form_decay((low + high) / 2) < decay ? low : high) = (low + high) / 2;
        const std::optional<Stored> radius = radius_for_decay(input, decay, 1e6f);
        ASSERT_TRUE(radius.has_value()) << decay;
        EXPECT_NEAR(*radius, low, 0.002 * low) << decay;
    }
    // Not within the limit, and no turning point at all (E = 0: f = -2/r).
    EXPECT_FALSE(radius_for_decay(input, 5, 5.0f).has_value());
    input.energy = 0;
    EXPECT_FALSE(radius_for_decay(input, 5, 1e6f).has_value());
}

// With the L = 1 barrier next to the origin the tail still starts at the
// outer turning point: for 2p at E = -1/8, f = 2/r^2 - 2/r + 1/4 is 0 at
// r = 4 +- 2 sqrt(2), and its outer root 6.83 bounds the radius from below.
TEST(TailDecay, TheCentrifugalBarrierIsNotATail) {
    CalculationInput input = hydrogenic(1, 1, 30);
    input.energy = -0.125f;
    const std::optional<Stored> radius = radius_for_decay(input, 0.01, 1e6f);
    ASSERT_TRUE(radius.has_value());
    EXPECT_GT(*radius, 4 + 2 * std::sqrt(2.0));
    EXPECT_LT(*radius, 4 + 2 * std::sqrt(2.0) + 0.5);
}

TEST(LevelSearch, KindThreeWithOneElectronIsHydrogenLike) {
    CalculationInput gsz = hydrogenic(3, 1, 20);
    gsz.kind = PotentialKind::GreenSellinZachor;
    gsz.electron_count = 1;
    gsz.param_H = 1.7f;
    gsz.param_D = 0.6f;
    for (int n = 2; n <= 3; ++n) {
        const Level a = find_level(gsz, n);
        const Level b = find_level(hydrogenic(3, 1, 20), n);
        ASSERT_TRUE(a.found && b.found);
        EXPECT_EQ(a.found->energy, b.found->energy);
        EXPECT_EQ(a.found->summary.peak_value, b.found->summary.peak_value);
    }
}

}  // namespace
}  // namespace numerov
