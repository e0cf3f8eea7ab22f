// Kinds 2 and 3 against an independent solution: finite differences in
// double precision on a fine grid (tools/reference/levels_reference.py, with
// SciPy), which also gives the slope P'(0) the s-state shift needs
// (levels/level_error.h).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "levels/level_error.h"
#include "levels/level_search.h"
#include "support/calculation_inputs.h"

namespace numerov {
namespace {

struct ReferenceCase {
    const char* name;
    CalculationInput input;
    std::string options;  // the same, for the reference
    int n;
    double charge_at_origin;
};

// The shared inputs of each kind with the search's L, Rmax and N (the
// energy is the search's to choose).
CalculationInput orsenda(float z, float a, float a1, float a2, int l, float rmax, int points) {
    return testing::with_run(testing::orsenda(z, a, a1, a2), float(l), CalculationInput{}.energy, rmax, points);
}

CalculationInput gsz(float z, float h, float d, float electrons, int l, float rmax, int points) {
    return testing::with_run(testing::green_sellin_zachor(z, h, d, electrons), float(l), CalculationInput{}.energy,
                             rmax, points);
}

// n, E and P'(0) from the reference.
bool reference(const std::string& options, int n, double& energy, double& slope) {
    const std::string command = "/usr/bin/python3 " NUMEROV_SOURCE_DIR
                                "/tools/reference/levels_reference.py " + options +
                                " --n " + std::to_string(n);
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return false;
    int got_n = 0;
    return std::fscanf(pipe.get(), "%d %lf %lf", &got_n, &energy, &slope) == 3 && got_n == n;
}

class AgainstTheReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(AgainstTheReference, AgreesWithinTheGridsError) {
    const ReferenceCase& c = GetParam();
    double exact = 0, slope = 0;
    ASSERT_TRUE(reference(c.options, c.n, exact, slope))
        << "the reference did not run: /usr/bin/python3 with python3-scipy is needed";
    const Level level = find_level(c.input, c.n);
    ASSERT_TRUE(level.found) << level.message;

    const int l = int(c.input.angular_momentum);
    const double a = testing::grid_scale_of(c.input.point_count, c.input.max_radius);
    // For L >= 1 the allowance of the s state of the same n, whose slope the
    // hydrogen-like one with the charge at the origin bounds.
    const double s_slope = l == 0 ? slope : testing::hydrogenic_s_slope(c.charge_at_origin, c.n);
    const double shift = l == 0 ? testing::s_state_shift(slope, a, c.charge_at_origin) : 0.0;
    EXPECT_NEAR(level.found->energy, exact + shift, testing::allowance(s_slope, a)) << c.name;
    EXPECT_EQ(level.found->resolved_nodes, c.n - l - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AgainstTheReference,
    ::testing::Values(
        // Orsenda for Z = 3: -(Z + 0.5)/r at the origin, -1/r far out.
        ReferenceCase{"orsenda_2s", orsenda(3, 0.6f, 2, 0.8f, 0, 40, 401),
                      "--kind 2 --charge 3 --A 0.6 --a1 2 --a2 0.8 --L 0 --rmax 40", 2, 3.5},
        ReferenceCase{"orsenda_3s", orsenda(3, 0.6f, 2, 0.8f, 0, 40, 401),
                      "--kind 2 --charge 3 --A 0.6 --a1 2 --a2 0.8 --L 0 --rmax 40", 3, 3.5},
        ReferenceCase{"orsenda_2p", orsenda(3, 0.6f, 2, 0.8f, 1, 40, 401),
                      "--kind 2 --charge 3 --A 0.6 --a1 2 --a2 0.8 --L 1 --rmax 40", 2, 3.5},
        ReferenceCase{"orsenda_4d", orsenda(5, 0.3f, 1.5f, 0.5f, 2, 80, 801),
                      "--kind 2 --charge 5 --A 0.3 --a1 1.5 --a2 0.5 --L 2 --rmax 80", 4, 5.5},
        // Green-Sellin-Zachor: a lithium-like Z = N = 3, and sodium (Z = N = 11)
        // for p and d states, where the charge 11 at the origin is no longer
        // felt through the centrifugal barrier.
        ReferenceCase{"gsz_2s", gsz(3, 1, 0.5f, 3, 0, 40, 401),
                      "--kind 3 --charge 3 --H 1 --D 0.5 --electrons 3 --L 0 --rmax 40", 2, 3},
        ReferenceCase{"gsz_3s", gsz(3, 1, 0.5f, 3, 0, 40, 401),
                      "--kind 3 --charge 3 --H 1 --D 0.5 --electrons 3 --L 0 --rmax 40", 3, 3},
        ReferenceCase{"gsz_3p", gsz(11, 2.63f, 0.67f, 11, 1, 40, 401),
                      "--kind 3 --charge 11 --H 2.63 --D 0.67 --electrons 11 --L 1 --rmax 40", 3, 11},
        ReferenceCase{"gsz_3d", gsz(11, 2.63f, 0.67f, 11, 2, 60, 401),
                      "--kind 3 --charge 11 --H 2.63 --D 0.67 --electrons 11 --L 2 --rmax 60", 3, 11}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numerov
