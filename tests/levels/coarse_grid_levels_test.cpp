// Coarse grids: a state the grid's points cannot resolve is never given as
// found. Over a table of kinds 1-3, L = 0 and 1, 21 to 201 points, a given
// Rmax of 30 and --rmax auto, every state given as good lies within 1 % of
// the independent energy (kind 1 exactly -Z^2/(2n^2); kinds 2 and 3 from
// tools/reference/log_grid_levels_reference.py, written here as it printed
// them), and a state marked not resolved is good, and as close, on the point
// count its message names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "levels/level_search.h"
#include "solver/calculation_request.h"
#include "support/calculation_inputs.h"

namespace numerov {
namespace {

struct Potential {
    const char* name;
    CalculationInput input;
    // The energies of n = L + 1, L + 2, L + 3 for L = 0 and for L = 1.
    double energies[2][3];
};

double hydrogenic(double z, int n) { return -z * z / (2.0 * n * n); }

Potential hydrogen_like(const char* name, float z) {
    Potential p{name, testing::hydrogen_like(z), {}};
    for (int l = 0; l < 2; ++l)
        for (int k = 0; k < 3; ++k) p.energies[l][k] = hydrogenic(z, l + 1 + k);
    return p;
}

const std::vector<Potential>& potentials() {
    static const std::vector<Potential> all = {
        hydrogen_like("hydrogen", 1),
        hydrogen_like("helium_ion", 2),
        hydrogen_like("boron_ion", 5),
        {"orsenda_3", testing::orsenda(3, 0.5f, 1, 3),
         {{-2.939034831550817, -0.2610115614632173, -0.08553873060363286},
          {-0.16499346319603753, -0.06553778015297525, -0.03526128192798065}}},
        {"orsenda_11", testing::orsenda(11, 0.6f, 2, 0.8f),
         {{-51.81468473690929, -5.988271189018597, -0.6911676740050168},
          {-5.3432141328965015, -0.47110864402228475, -0.09118005766722499}}},
        {"gsz_3", testing::green_sellin_zachor(3, 1, 0.5f, 3),
         {{-1.94392972068768, -0.20100434471377385, -0.07490279947762672},
          {-0.13374698004785848, -0.05834508416721234, -0.03244631013602918}}},
        {"gsz_11", testing::green_sellin_zachor(11, 2.63f, 0.67f, 11),
         {{-32.73895318258648, -1.5658935026827503, -0.17641533258137562},
          {-0.5899476490751003, -0.10153418428252377, -0.04779129780594347}}},
    };
    return all;
}

constexpr double close_share = 0.01;

bool close_to(const Level& level, double exact) {
    return std::fabs(double(level.found->energy) - exact) <= close_share * std::fabs(exact);
}

Level search(CalculationInput input, int n, bool auto_radius) {
    return auto_radius ? find_state_auto(input, n) : find_state(input, n);
}

TEST(CoarseGrids, NoStateTheGridCannotResolveIsGivenAsFound) {
    int good = 0, unresolved = 0;
    for (const Potential& p : potentials()) {
        for (int l = 0; l < 2; ++l) {
            for (int points : {21, 41, 101, 201}) {
                for (bool auto_radius : {false, true}) {
                    CalculationInput input = p.input;
                    input.angular_momentum = float(l);
                    input.point_count = points;
                    input.max_radius = 30;
                    for (int k = 0; k < 3; ++k) {
                        const int n = l + 1 + k;
                        const double exact = p.energies[l][k];
                        SCOPED_TRACE(std::string(p.name) + " n=" + std::to_string(n) + " L=" + std::to_string(l) +
                                     " points=" + std::to_string(points) + (auto_radius ? " auto" : " Rmax 30"));
                        const Level level = search(input, n, auto_radius);
                        if (!level.found) continue;
                        if (level.good()) {
                            ++good;
                            EXPECT_TRUE(close_to(level, exact)) << level.found->energy << " against " << exact;
                            continue;
                        }
                        if (level.resolved) continue;  // not held: another test's
                        ++unresolved;
                        EXPECT_NE(level.message.find("not resolved by " + std::to_string(points) + " points"),
                                  std::string::npos)
                            << level.message;
                        if (level.points_needed == 0) continue;
                        // The search names the value, numerov-levels writes it as --points.
                        EXPECT_NE(with_names(level.message, "--").find("it needs --points " +
                                                                        std::to_string(level.points_needed)),
                                  std::string::npos)
                            << level.message;
                        // On the grid of the same Rmax (--rmax auto chooses
                        // its Rmax again for other points).
                        CalculationInput finer = input;
                        finer.point_count = level.points_needed;
                        finer.max_radius = level.max_radius;
                        const Level there = find_state(finer, n);
                        ASSERT_TRUE(there.found) << there.message;
                        EXPECT_TRUE(there.resolved) << there.message;
                        // A state Rmax = 30 cannot hold is a box state on any grid.
                        if (there.held) {
                            EXPECT_TRUE(close_to(there, exact)) << there.found->energy << " against " << exact;
                        }
                    }
                }
            }
        }
    }
    // The table has both, or it tests nothing.
    EXPECT_GT(good, 20);
    EXPECT_GT(unresolved, 20);
}

// The grid of 21 points over 30 bohr has its first point at r = 1.3: the
// helium ion's 1s (its peak at 0.5) is not on it, and what is found there
// (-0.53, where the exact is -2) is marked.
TEST(CoarseGrids, TheHeliumIonOnTwentyOnePointsIsNotResolved) {
    CalculationInput input = testing::hydrogen_like(2);
    input.point_count = 21;
    input.max_radius = 30;
    for (int n : {1, 2}) {
        const Level level = find_state(input, n);
        ASSERT_TRUE(level.found) << level.message;
        EXPECT_FALSE(level.resolved) << n;
        EXPECT_FALSE(level.good());
        EXPECT_FALSE(close_to(level, hydrogenic(2, n)));
        EXPECT_GT(level.points_needed, 21);
    }
}

// The dialogue's own 401 points over each state's Rmax resolve the
// hydrogen levels of every L the search is used for.
TEST(CoarseGrids, TheDefaultGridResolvesTheHydrogenLevels) {
    for (int l = 0; l <= 4; ++l) {
        CalculationInput input = testing::hydrogen_like(1);
        input.angular_momentum = float(l);
        input.point_count = 401;
        for (int n = l + 1; n <= 8; ++n) {
            const Level level = find_state_auto(input, n);
            EXPECT_TRUE(level.good()) << "n=" << n << " L=" << l << ": " << level.message;
        }
    }
}

}  // namespace
}  // namespace numerov
