// The explore view of a potential of the user's own, against the harmonic
// well worked by hand: V = r^2/2 has E = 2 nodes + L + 3/2, above 0.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <variant>

#include "explore/explore_commands.h"
#include "formula/formula_potential.h"

namespace numerov::explore {
namespace {

ExploreState harmonic(int l, Stored energy) {
    ExploreState s;
    s.language = Language::English;
    s.input.kind = PotentialKind::Formula;
    s.input.user_potential = std::get<std::shared_ptr<const UserPotential>>(read_formula("0.5*r^2"));
    s.input.angular_momentum = Stored(l);
    s.input.max_radius = 8;
    s.input.energy = energy;
    s.input.point_count = 401;
    refresh(s);
    return s;
}

TEST(ExploreFormula, HarmonicLadderIsTwoNodesPlusLPlusThreeHalves) {
    for (const int l : {0, 1, 2}) {
        const ExploreState s = harmonic(l, 1);
        ASSERT_TRUE(s.ladder_failure.empty()) << s.ladder_failure;
        ASSERT_GE(s.ladder.size(), 4u) << "L = " << l;
        for (std::size_t k = 0; k < 4; ++k) {
            const Level& level = s.ladder[k];
            ASSERT_TRUE(level.found) << "L = " << l << ", nodes " << k << ": " << level.message;
            const double exact = 2.0 * double(k) + l + 1.5;
            EXPECT_EQ(level.n, l + 1 + static_cast<int>(k));
            EXPECT_NEAR(level.found->energy, exact, 1e-3 * exact) << "L = " << l << ", nodes " << k;
        }
    }
}

// From below and from above the level, by bisection, to 3/2 (1s), 7/2 (2s)
// and 5/2 (2p): the energies above 0 taken where V(Rmax) lies above them.
TEST(ExploreFormula, HomingFindsTheHarmonicStates) {
    struct Case { int l; Stored start; int wanted; double exact; };
    const Case cases[] = {{0, 1.4f, 0, 1.5}, {0, 2.2f, 0, 1.5}, {0, 3.0f, 1, 3.5}, {1, 2.0f, 0, 2.5}};
    for (const Case& c : cases) {
        ExploreState s = harmonic(c.l, c.start);
        s.wanted_nodes = c.wanted;
        refresh(s);
        ASSERT_TRUE(s.view.computed) << s.view.failure;
        start_homing(s);
        ASSERT_TRUE(s.homing.active) << s.message;
        for (int steps = 0; s.homing.active && steps < 300; ++steps) homing_step(s);
        EXPECT_FALSE(s.homing.active);
        EXPECT_FALSE(s.message_is_error) << s.message;
        EXPECT_NEAR(s.input.energy, c.exact, 1e-3 * c.exact) << "L = " << c.l << " from " << c.start;
        EXPECT_EQ(s.view.advice, Advice::OnState);
        EXPECT_EQ(s.view.trial.resolved_nodes, c.wanted);
    }
}

}  // namespace
}  // namespace numerov::explore
