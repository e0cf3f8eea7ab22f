// Expected bit patterns from tools/reference/solver_reference.py, which
// evaluates every pass afresh in mpmath (64-bit intermediates, each stored
// value rounded directly to single). Matching its S, a sum over the whole
// array, checks every P value, not only the ones listed.
#include "solver/numerov.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "solver_test_support.h"

namespace numerov {
namespace {

using testing::bits;
using testing::fault_of;
using testing::Calculation;
using testing::hydrogen_like;
using testing::no_potential;
using testing::with_run;
using testing::RecordingReport;

constexpr const char* integration_phase = RecordingReport::integration_phase;
constexpr const char* normalisation_phase = RecordingReport::normalisation_phase;

// Z = 1, L = 0, E = -0.5, Rmax = 30, N = 401: the hydrogen 1s state, whose exact peak is 2/e at r
// = 1.
CalculationInput typical_input() { return with_run(hydrogen_like(1), 0, -0.5f, 30, 401); }

// The seeds are 1000 e^(-sqrt(-2E) r) at the two outermost points. With E = -0.5 the root is 1;
// r(401) = 30 gives 9.36e-11, and r(400) = 29.696 gives 1.268e-10. P(399) is still 0 because the
// seeds step writes nothing further in.
TEST(Seeds, TypicalRunStartsFromTheDecayingTail) {
    Calculation c(typical_input());
    ASSERT_TRUE(compute_seeds(c.input, c.grid, c.p));
    EXPECT_EQ(bits(c.p[401]), 0x2ecdc6bcu);  // 9.35762301e-11, about 1000 e^-30
    EXPECT_EQ(bits(c.p[400]), 0x2f0b7181u);  // 1.2682301e-10
    EXPECT_EQ(c.p[399], 0);
}

// With E = 0 the exponent is 0 at any radius, so both seeds are 1000 e^0.
TEST(Seeds, ZeroEnergyGivesTwoSeedsOf1000) {
    Calculation c(with_run(hydrogen_like(1), 0, 0, 30, 401));
    ASSERT_TRUE(compute_seeds(c.input, c.grid, c.p));
    EXPECT_EQ(c.p[401], 1000);
    EXPECT_EQ(c.p[400], 1000);
}

TEST(Seeds, OuterSeedRoundingToZeroStopsAndLeavesTheInnerOne) {
    // sqrt(-2E) Rmax = 111 is beyond about 110.88: 1000 e^-111 < 2^-150.
    Calculation c(with_run(hydrogen_like(1), 0, -0.5f, 111, 401));
    // Markers that no seed would equal: the 5 must be overwritten by zero, while the 7 must
    // survive, which shows that the step returns before it reaches the inner seed.
    c.p[401] = 5;
    c.p[400] = 7;
    EXPECT_FALSE(compute_seeds(c.input, c.grid, c.p));
    EXPECT_EQ(bits(c.p[401]), 0u);
    EXPECT_EQ(c.p[400], 7);
}

TEST(Seeds, SubnormalOuterSeedIsAcceptedAndTheCalculationRuns) {
    // Rmax = 110.85 (0x42ddb333): 1000 e^-110.85 is just above 2^-150.
    Calculation c(with_run(hydrogen_like(1), 0, -0.5f, 110.85f, 401));
    ASSERT_TRUE(compute_seeds(c.input, c.grid, c.p));
    EXPECT_EQ(c.p[401], std::numeric_limits<float>::denorm_min());
    // The stages are called one by one, in the order they depend on: the passes need both seeds,
    // and the normalisation needs the finished array, which it rescales in place.
    integrate_inward(c.input, c.grid, c.p, c.report);
    c.summary = normalise_and_find_peak(c.grid, c.p, c.report);
    EXPECT_EQ(bits(c.summary.norm_sum), 0x421449b4u);    // 37.0719757
    // The outer seed had a single significant bit, yet the peak is again close to 2/e near r = 1.
    // The recurrence is linear in P, so the scale of the start drops out when the array is
    // normalised.
    EXPECT_EQ(bits(c.summary.peak_value), 0x3f3c597eu);  // 0.735740542
    EXPECT_EQ(c.summary.peak_index, 40);
    EXPECT_EQ(bits(c.summary.peak_radius), 0x3f80e110u);  // 1.00686836
    EXPECT_EQ(bits(c.p[1]), 0x3d251db7u);                 // 0.0403115414
    EXPECT_EQ(bits(c.p[399]), 0x00000001u);
}

// -2E is -1 here, and its square root is the illegal call. It faults before anything is stored, so
// P(401) keeps its initial 0.
TEST(Seeds, PositiveEnergyIsAnIllegalFunctionCall) {
    Calculation c(with_run(hydrogen_like(1), 0, 0.5f, 30, 401));
    EXPECT_EQ(fault_of([&] { compute_seeds(c.input, c.grid, c.p); }), "Illegal function call");
    EXPECT_EQ(c.p[401], 0);
}

// Values after normalisation, each the integrated P divided by sqrt(S), where S is norm_sum. For
// P(401) that is the seed 9.3576e-11 / sqrt(290.7455) = 5.4879e-12. P(0) stays 0, since the last
// pass writes P(1).
TEST(Calculation, TypicalHydrogenGroundState) {
    Calculation c(typical_input());
    c.run();
    EXPECT_EQ(bits(c.p[1]), 0x3c352d3fu);    // 0.0110581508
    EXPECT_EQ(bits(c.p[2]), 0x3cb53229u);    // 0.0221186448
    EXPECT_EQ(bits(c.p[3]), 0x3d07d715u);    // 0.0331641026
    EXPECT_EQ(bits(c.p[50]), 0x3f00759du);   // 0.501794636
    EXPECT_EQ(bits(c.p[103]), 0x3f3c5a30u);  // 0.735751152
    EXPECT_EQ(bits(c.p[200]), 0x3e525f59u);  // 0.205441847
    EXPECT_EQ(bits(c.p[398]), 0x2d6b66e5u);  // 1.33810506e-11
    EXPECT_EQ(bits(c.p[399]), 0x2d2ffc64u);  // 1.00036403e-11
    EXPECT_EQ(bits(c.p[400]), 0x2d02d8a5u);  // 7.4377492e-12
    EXPECT_EQ(bits(c.p[401]), 0x2cc116eeu);  // 5.48793563e-12
    EXPECT_EQ(c.p[0], 0);
    EXPECT_EQ(bits(c.summary.norm_sum), 0x43915f6eu);    // 290.745544
    EXPECT_EQ(bits(c.summary.peak_value), 0x3f3c5a30u);  // 0.735751152, 2/e = 0.73576
    EXPECT_EQ(c.summary.peak_index, 103);
    EXPECT_EQ(bits(c.summary.peak_radius), 0x3f7f74f1u);  // 0.997878134
}

// Pass i computes P(i - 1) from the two points outside it. The seeds fill 401 and 400, so the
// passes run from i = 400, giving P(399), to i = 2, giving P(1): 399 in all.
TEST(Calculation, ShowsBothHeadersAndCountsDownFromNMinus1To2) {
    Calculation c(typical_input());
    c.run();
    EXPECT_EQ(c.report.phases, (std::vector<std::string>{integration_phase, normalisation_phase}));
    std::vector<int> expected(399);
    std::iota(expected.rbegin(), expected.rend(), 2);  // 400, 399, ..., 2
    EXPECT_EQ(c.report.counter, expected);
}

// Expected results as single-precision bit patterns, so that a change in the last bit or in the
// sign shows. The P values keep the sign the integration gave them; peak_value is a magnitude.
struct RunCase {
    const char* name;
    CalculationInput input;
    int index1, index2;
    std::uint32_t p1, p2, p200, p400, p401;
    std::uint32_t norm_sum, peak_value;
    int peak_index;
    std::uint32_t peak_radius;
};

// E, Rmax and N are fixed here and in gsz_input, so these cases share one grid. That is why two
// different potentials that peak at index 1 expect the same peak_radius bits.
CalculationInput orsenda_input(Stored z, Stored a, Stored a1, Stored a2, Stored l) {
    return with_run(testing::orsenda(z, a, a1, a2), l, -0.5f, 30, 401);
}

CalculationInput gsz_input(Stored z, Stored h, Stored d, Stored ne, Stored l) {
    return with_run(testing::green_sellin_zachor(z, h, d, ne), l, -0.5f, 30, 401);
}

// N = 401, Rmax = 30, E = -0.5 throughout.
const RunCase run_cases[] = {
    {"orsenda_A_one", orsenda_input(3, 1, 1, 1, 0), 1, 2,
     0xbddf15fcu /* -0.108928651 */, 0xbe0742d3u /* -0.132090852 */, 0x3e8c231eu /* 0.273705423 */,
     0x2d306b9cu /* 1.00283358e-11 */, 0x2d022bedu /* 7.39939793e-12 */,
     0x431feee0u /* 159.933105 */, 0x3f3cfd0eu /* 0.738236308 */, 131, 0x3fbfeac3u /* 1.49935186 */},
    {"orsenda_two_exponentials_p_wave", orsenda_input(3, 0.25f, 2, 0.5f, 1), 1, 2,
     0x3feab761u /* 1.83372128 */, 0x3f61380au /* 0.879761338 */, 0x3e752fe4u /* 0.239440501 */,
     0x2d04e00cu /* 7.55307969e-12 */, 0x2cc4156au /* 5.57303249e-12 */,
     0x438cf798u /* 281.934326 */, 0x3feab761u /* 1.83372128 */, 1, 0x3bb67622u /* 0.00556828175 */},
    {"gsz_screened", gsz_input(3, 1, 1, 3, 0), 1, 2,
     0xbe377684u /* -0.179163039 */, 0xbe4c5c8bu /* -0.199571773 */, 0x3e8685b8u /* 0.262738943 */,
     0x2d28f1fcu /* 9.60342569e-12 */, 0x2cf94febu /* 7.08587833e-12 */,
     0x432e661eu /* 174.398895 */, 0x3f3d2e4fu /* 0.738987863 */, 127, 0x3fb59c73u /* 1.41883695 */},
    // q = r/D reaches 75 at r = 18.75: the outer passes use the far-field form.
    {"gsz_both_forms_p_wave", gsz_input(10, 2, 0.25f, 6, 1), 1, 2,
     0x3f0185dcu /* 0.505948782 */, 0x3e80f725u /* 0.251885563 */, 0xbe98d232u /* -0.298478663 */,
     0x34e4328eu /* 4.25050928e-07 */, 0x34a86012u /* 3.13623389e-07 */,
     0x33bf2e42u /* 8.90254483e-08 */, 0x3f0185dcu /* 0.505948782 */, 1, 0x3bb67622u /* 0.00556828175 */},
};

class RunCases : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunCases, MatchesTheReferenceBitForBit) {
    const RunCase& r = GetParam();
    Calculation c(r.input);
    c.run();
    EXPECT_EQ(bits(c.p[1]), r.p1);
    EXPECT_EQ(bits(c.p[2]), r.p2);
    EXPECT_EQ(bits(c.p[200]), r.p200);
    EXPECT_EQ(bits(c.p[400]), r.p400);
    EXPECT_EQ(bits(c.p[401]), r.p401);
    EXPECT_EQ(bits(c.summary.norm_sum), r.norm_sum);
    EXPECT_EQ(bits(c.summary.peak_value), r.peak_value);
    EXPECT_EQ(c.summary.peak_index, r.peak_index);
    EXPECT_EQ(bits(c.summary.peak_radius), r.peak_radius);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Potentials, RunCases, ::testing::ValuesIn(run_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With N = 1 the seeds land in P(1) and P(0), and a count from N - 1 = 0 down to 2 is empty. S is
// then P(1)^2 w_1, so dividing P(1) by sqrt(S) cancels the seed and leaves 1/sqrt(w_1), with w_1
// about 30.15.
TEST(SmallGrids, OnePointHasNoPassAndNormalisesP1Alone) {
    Calculation c(with_run(hydrogen_like(1), 0, -0.5f, 30, 1));
    c.run();
    EXPECT_EQ(c.report.phases, (std::vector<std::string>{integration_phase, normalisation_phase}));
    EXPECT_TRUE(c.report.counter.empty());
    EXPECT_EQ(c.p[0], 1000);  // the second seed, at r(0) = 0, left as it is
    EXPECT_EQ(bits(c.p[1]), 0x3e3a7d3au);  // 0.182118326 = 1/sqrt(w_1)
    EXPECT_EQ(bits(c.summary.norm_sum), 0x209bd888u);  // 2.64013097e-19
    EXPECT_EQ(c.summary.peak_value, c.p[1]);
    EXPECT_EQ(c.summary.peak_index, 1);
    // One unit in the last place below 30: the outermost radius is computed from the rounded grid
    // scale and need not equal Rmax exactly.
    EXPECT_EQ(bits(c.summary.peak_radius), 0x41efffffu);  // 29.9999981
}

// The seeds take P(3) and P(2), which leaves the single pass i = 2 to compute P(1).
TEST(SmallGrids, ThreePointsMakeOnePass) {
    Calculation c(with_run(hydrogen_like(1), 0, -0.5f, 30, 3));
    c.run();
    EXPECT_EQ(c.report.counter, std::vector<int>{2});
    EXPECT_EQ(c.p[0], 0);
    EXPECT_EQ(bits(c.p[1]), 0xbea1e41du);  // -0.316193491
    EXPECT_EQ(bits(c.p[2]), 0x3cbafe44u);  // 0.0228263214
    EXPECT_EQ(bits(c.p[3]), 0x357bab54u);  // 9.37541017e-07
    EXPECT_EQ(bits(c.summary.norm_sum), 0x322b25beu);  // 9.9620916e-09
    EXPECT_EQ(c.summary.peak_index, 1);
    // The bits of P(1) without the sign bit: 0xbea1e41d becomes 0x3ea1e41d.
    EXPECT_EQ(bits(c.summary.peak_value), 0x3ea1e41du);
    EXPECT_EQ(bits(c.summary.peak_radius), 0x411e6717u);  // 9.90016842
}

// The magnitude 3 occurs at 2, 3 and 4, and index 2 must be kept. A search that also moved on
// equal values would end at 4, and one that compared signed values would pick 3.
TEST(Peak, FirstOfEqualLargestValuesWins) {
    const RadialGrid grid = make_radial_grid(5, 1);
    WaveFunction p(5);
    const Stored values[] = {0, 1, -3, 3, -3, 2};
    for (int i = 0; i <= 5; ++i) p[i] = values[i];
    RecordingReport report;
    const SolutionSummary summary = normalise_and_find_peak(grid, p, report);
    EXPECT_EQ(report.phases, std::vector<std::string>{normalisation_phase});
    EXPECT_EQ(summary.peak_index, 2);
    EXPECT_EQ(summary.peak_value, -p[2]);
    // Equal magnitudes stay equal to the bit, because every element is divided by the same root.
    EXPECT_EQ(p[3], -p[2]);
    EXPECT_EQ(p[4], p[2]);
    EXPECT_EQ(summary.peak_radius, grid.radius(2));
}

// The -4 at index 3 must beat the 3.5 at index 5, which a signed comparison would choose.
TEST(Peak, LargestMagnitudeWinsWhateverItsSign) {
    const RadialGrid grid = make_radial_grid(5, 1);
    WaveFunction p(5);
    const Stored values[] = {0, 1, 2, -4, 3, 3.5f};
    for (int i = 0; i <= 5; ++i) p[i] = values[i];
    RecordingReport report;
    const SolutionSummary summary = normalise_and_find_peak(grid, p, report);
    EXPECT_EQ(summary.peak_index, 3);
    EXPECT_EQ(summary.peak_value, -p[3]);
    EXPECT_GT(summary.peak_value, 0);
}

// Repeats the sum in double precision, apart from the solver's own. The radii are a (e^(i/h) - 1)
// with h = 100, so a cell reaches from r(i - 1/2) to r(i + 1/2). P(0) is 0 and can be left out.
// The tolerance leaves room for P being stored in single precision.
TEST(Peak, NormalisedSumOfSquaresIsOne) {
    // The cell widths a e^(i/h) (e^(1/2h) - e^(-1/2h)) applied to the result.
    Calculation c(typical_input());
    c.run();
    const double a = c.grid.grid_scale();
    const double cell = std::exp(0.005) - std::exp(-0.005);
    double sum = 0;
    for (int i = 1; i <= 401; ++i) sum += double(c.p[i]) * double(c.p[i]) * a * std::exp(i / 100.0) * cell;
    EXPECT_NEAR(sum, 1.0, 1e-5);
}

// Faults: the message, and how far the report got before it.
TEST(Faults, ZeroMaximumRadiusOverflowsInTheFirstPass) {
    // Rmax = 0 puts every point at r = 0, so both seeds are 1000 e^0 and the seeds step succeeds;
    // the fault waits for the first pass.
    Calculation c(with_run(hydrogen_like(1), 0, -0.5f, 0, 401));
    ASSERT_TRUE(compute_seeds(c.input, c.grid, c.p));
    EXPECT_EQ(c.p[401], 1000);
    EXPECT_EQ(c.p[400], 1000);
    EXPECT_EQ(fault_of([&] { integrate_inward(c.input, c.grid, c.p, c.report); }), "Overflow");
    EXPECT_EQ(c.report.phases, std::vector<std::string>{integration_phase});
    // A pass is reported before its arithmetic, so the last number in the counter is the pass that
    // faulted.
    EXPECT_EQ(c.report.counter, std::vector<int>{400});
}

// The seeds use only the energy and the radii, so a range D of 0 goes unnoticed until the first
// pass evaluates the potential, where q = r/D.
TEST(Faults, ZeroGreenSellinZachorRangeDividesByZeroInTheFirstPass) {
    Calculation c(gsz_input(3, 1, 0, 3, 0));
    ASSERT_TRUE(compute_seeds(c.input, c.grid, c.p));
    EXPECT_EQ(fault_of([&] { integrate_inward(c.input, c.grid, c.p, c.report); }),
              "Division by zero");
    EXPECT_EQ(c.report.counter, std::vector<int>{400});
}

// Each pass divides by c- to get P(i - 1), so a coefficient of exactly 0 must fault. Rmax is
// written in hexadecimal to fix every bit: a neighbouring value could round the quarter
// differently and leave c- small but not zero.
TEST(Faults, ZeroLowerCoefficientDividesByZero) {
    // This grid's one pass has (m - q2) + q1 = 1/4 exactly; with no potential
    // and L = 0, f = -2E = 48, so c- = (1/4 w2 48)/12 - w2 = 0.
    Calculation c(with_run(no_potential(0), 0, -24, 0x1.81fa12p+0f, 3));
    ASSERT_TRUE(compute_seeds(c.input, c.grid, c.p));
    EXPECT_EQ(fault_of([&] { integrate_inward(c.input, c.grid, c.p, c.report); }),
              "Division by zero");
    EXPECT_EQ(c.report.counter, std::vector<int>{2});
}

// Inwards the solution grows roughly like r^-L. A P of 1e22, for example, fits in single
// precision, whose limit is about 3.4e38, but its square of 1e44 does not. So the integration
// completes and the fault comes only in the normalisation.
TEST(Faults, GrowthTowardsTheOriginOverflowsTheNormSum) {
    // L = 7 at E = -0.5: P stays in range, the sum of squares does not.
    Calculation c(with_run(hydrogen_like(1), 7, -0.5f, 30, 401));
    ASSERT_TRUE(compute_seeds(c.input, c.grid, c.p));
    integrate_inward(c.input, c.grid, c.p, c.report);
    EXPECT_EQ(fault_of([&] { normalise_and_find_peak(c.grid, c.p, c.report); }), "Overflow");
}

// At L = 15 the growth is steep enough for P itself to overflow. Pass 7 is the one computing P(6),
// so the points further in are never reached.
TEST(Faults, StrongerGrowthOverflowsPDuringTheIntegration) {
    // L = 15: P(i - 1) leaves the single range in the pass i = 7.
    Calculation c(with_run(hydrogen_like(1), 15, -0.5f, 30, 401));
    ASSERT_TRUE(compute_seeds(c.input, c.grid, c.p));
    EXPECT_EQ(fault_of([&] { integrate_inward(c.input, c.grid, c.p, c.report); }), "Overflow");
    // Must stop the test on failure, since back() on an empty vector is undefined.
    ASSERT_FALSE(c.report.counter.empty());
    EXPECT_EQ(c.report.counter.back(), 7);
}

}  // namespace
}  // namespace numerov
