#include <numerov/levels.h>

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace numerov {
namespace {

using Calls = std::vector<std::pair<int, int>>;

// Each state's calls in one run of its own, its trials counted 0, 1, 2, ...
void expect_runs_in_order(const Calls& calls, const std::vector<int>& states) {
    std::vector<int> runs;
    std::map<int, int> next_trial;
    for (const auto& [n, trials] : calls) {
        if (runs.empty() || runs.back() != n) runs.push_back(n);
        EXPECT_EQ(trials, next_trial[n]++) << "state " << n;
    }
    EXPECT_EQ(runs, states);
}

TEST(LevelsApi, TheProgressNamesEachStateBeforeEachOfItsTrials) {
    const api::Request hydrogen;  // kind 1, Z = 1, L = 0, Rmax 30
    Calls calls;
    const auto levels = api::levels(hydrogen, {1, 2}, api::RmaxChoice::Given,
                                    [&](int n, int trials) { calls.emplace_back(n, trials); });
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_TRUE(levels[0].good() && levels[1].good());
    expect_runs_in_order(calls, {1, 2});
    EXPECT_GT(calls.size(), 4u) << "a search takes more than two trials a state";
}

// Below -0.1 hartree hydrogen's s states are 1s (-0.5) and 2s (-0.125):
// counted first (state 0), then searched.
TEST(LevelsApi, CountingTheStatesBelowAnEnergyIsStateZero) {
    const api::Request hydrogen;
    Calls calls;
    const auto levels = api::levels_below(hydrogen, -0.1f, api::RmaxChoice::Given,
                                          [&](int n, int trials) { calls.emplace_back(n, trials); });
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1].n, 2);
    expect_runs_in_order(calls, {0, 1, 2});
}

}  // namespace
}  // namespace numerov
