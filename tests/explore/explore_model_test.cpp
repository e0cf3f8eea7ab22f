// The explore view's numbers against values worked by hand or known exactly:
// node counts and the advice from the hydrogen spectrum, turning points of
// the effective potential, the exact levels and expectation values, the
// ladder against numerov-levels itself, the homing, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "dialogue/program.h"
#include "explore/describe.h"
#include "explore/explore_commands.h"
#include "explore/explore_keys.h"
#include "explore_front/explore_results.h"
#include "levels/level_table.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/scripted_console.h"
#include "support/typical_session.h"

namespace numerov::explore {
namespace {

ExploreState hydrogen(int l, Stored rmax, Stored energy, int points = 401) {
    ExploreState s;
    s.language = Language::English;
    s.input.angular_momentum = Stored(l);
    s.input.max_radius = rmax;
    s.input.energy = energy;
    s.input.point_count = points;
    refresh(s);
    return s;
}

// The exact -1/(2n^2) below E, counted: the node count of the inward
// solution between the levels, and which way to go for the wanted nodes.
TEST(ExploreAdvice, NodesAndAdviceFollowTheHydrogenSpectrum) {
    struct Case { int l; Stored energy; int nodes; int wanted; Advice advice; };
    const Case cases[] = {
        {0, -0.55f, 0, 0, Advice::TooLow},   // below 1s
        {0, -0.30f, 1, 0, Advice::TooHigh},  // between 1s and 2s
        {0, -0.30f, 1, 1, Advice::TooLow},
        {0, -0.09f, 2, 1, Advice::TooHigh},  // between 2s and 3s
        {0, -0.09f, 2, 2, Advice::TooLow},
        {0, -0.09f, 2, 3, Advice::TooLow},
        {1, -0.09f, 1, 0, Advice::TooHigh},  // between 2p and 3p
        {1, -0.20f, 0, 0, Advice::TooLow},   // below 2p
    };
    for (const Case& c : cases) {
        ExploreState s = hydrogen(c.l, 60, c.energy);
        s.wanted_nodes = c.wanted;
        refresh(s);
        ASSERT_TRUE(s.view.computed) << c.energy;
        EXPECT_EQ(s.view.trial.resolved_nodes, c.nodes) << "L = " << c.l << ", E = " << c.energy;
        EXPECT_EQ(s.view.advice, c.advice) << "L = " << c.l << ", E = " << c.energy << ", wanted " << c.wanted;
    }
}

// -Z/r + L(L+1)/(2r^2) = E: r = Z/|E| for L = 0; for L = 1, Z = 1,
// E = -1/8: r^2/8 - r + 1 = 0, r = 4 -+ 2 sqrt(2).
TEST(ExploreTurningPoints, WhereTheEffectivePotentialMeetsTheEnergy) {
    struct Case { int l; Stored charge; Stored energy; std::vector<double> expected; };
    const Case cases[] = {
        {0, 1, -0.5f, {2}},
        {0, 2, -0.5f, {4}},
        {0, 1, -0.125f, {8}},
        {1, 1, -0.125f, {4 - 2 * std::sqrt(2.0), 4 + 2 * std::sqrt(2.0)}},
    };
    for (const Case& c : cases) {
        ExploreState s;
        s.input.nuclear_charge = c.charge;
        s.input.angular_momentum = Stored(c.l);
        s.input.energy = c.energy;
        s.input.max_radius = 40;
        refresh(s);
        ASSERT_EQ(s.view.turning_points.size(), c.expected.size()) << c.energy;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(s.view.turning_points[i], c.expected[i], 1e-5 * c.expected[i]) << c.energy;
        }
    }
}

// The ladder's levels against -Z^2/(2n^2), and at each level the hydrogen
// expectation values <r> = (3n^2 - L(L+1))/2, <1/r> = 1/n^2,
// <r^2> = n^2 (5n^2 + 1 - 3L(L+1))/2, within the grid's error.
TEST(ExploreLadder, HydrogenLevelsAndTheirExpectationValues) {
    int checked = 0;
    for (int l = 0; l <= 2; ++l) {
        for (int n = l + 1; n <= 3; ++n) {
            // A grid whose Rmax holds the state's tail, at the dialogue's 401 points.
            ExploreState s = hydrogen(l, Stored(15 * n + 10), -0.7f);
            const Level* level = nullptr;
            for (const Level& found : s.ladder) {
                if (found.n == n) level = &found;
            }
            ASSERT_NE(level, nullptr) << "n = " << n << ", L = " << l;
            ASSERT_TRUE(level->good()) << level->message;
            const double exact = -1.0 / (2.0 * n * n);
            EXPECT_NEAR(level->found->energy, exact, 2e-3 * std::fabs(exact)) << "n = " << n << ", L = " << l;
            s.wanted_nodes = n - l - 1;
            set_energy(s, level->found->energy);
            ASSERT_TRUE(s.view.computed);
            EXPECT_EQ(s.view.trial.resolved_nodes, n - l - 1);
            EXPECT_EQ(s.view.advice, Advice::OnState);
            const double ll = l * (l + 1.0);
            const double r = (3.0 * n * n - ll) / 2, r2 = n * n * (5.0 * n * n + 1 - 3 * ll) / 2, inverse = 1.0 / (n * n);
            EXPECT_NEAR(static_cast<double>(s.view.mean_r), r, 5e-3 * r) << "n = " << n << ", L = " << l;
            EXPECT_NEAR(static_cast<double>(s.view.mean_inverse_r), inverse, 5e-3 * inverse) << "n = " << n << ", L = " << l;
            EXPECT_NEAR(static_cast<double>(s.view.mean_r2), r2, 5e-3 * r2) << "n = " << n << ", L = " << l;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 6);
}

std::string command_output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The same search: the ladder is numerov-levels' --below 0 for the grid.
TEST(ExploreLadder, EqualsNumerovLevelsTsv) {
    struct Case { std::string options; int l; Stored rmax; PotentialKind kind; Stored A, a1, a2; };
    const Case cases[] = {
        {"--rmax 30", 0, 30, PotentialKind::Hydrogenic, 0, 0, 0},
        {"--rmax 60 --L 1", 1, 60, PotentialKind::Hydrogenic, 0, 0, 0},
        {"--kind 2 --charge 3 --A 2 --a1 1.5 --a2 0.8 --rmax 25", 0, 25, PotentialKind::Orsenda, 2, 1.5f, 0.8f},
    };
    for (const Case& c : cases) {
        ExploreState s;
        s.input.kind = c.kind;
        if (c.kind == PotentialKind::Orsenda) s.input.nuclear_charge = 3;
        s.input.param_A = c.A;
        s.input.param_a1 = c.a1;
        s.input.param_a2 = c.a2;
        s.input.angular_momentum = Stored(c.l);
        s.input.max_radius = c.rmax;
        refresh(s);
        ASSERT_FALSE(s.ladder.empty()) << s.ladder_failure;
        ASSERT_LT(s.ladder.size(), ladder_levels_shown);  // the whole list, so that it compares whole
        const std::string expected =
            command_output(std::string(NUMEROV_LEVELS_BINARY) + " " + c.options + " --below 0 --format tsv 2>/dev/null");
        CalculationInput search = s.input;
        search.energy = 0;
        EXPECT_EQ(level_tsv(s.ladder, search), expected) << c.options;
    }
}

// Homing from either side ends at the state with the wanted nodes, one
// trial per step, each step a new energy.
TEST(ExploreHoming, BisectsToTheWantedState) {
    struct Case { Stored start; int wanted; double exact; };
    const Case cases[] = {{-0.45f, 0, -0.5}, {-0.9f, 0, -0.5}, {-0.3f, 1, -0.125}, {-0.06f, 1, -0.125}};
    for (const Case& c : cases) {
        ExploreState s = hydrogen(0, 40, c.start);
        s.wanted_nodes = c.wanted;
        refresh(s);
        start_homing(s);
        ASSERT_TRUE(s.homing.active) << s.message;
        int steps = 0;
        Stored last = s.input.energy;
        while (s.homing.active && steps < 300) {
            homing_step(s);
            if (s.homing.active) {
                EXPECT_NE(s.input.energy, last) << "step " << steps;
            }
            last = s.input.energy;
            ++steps;
        }
        EXPECT_FALSE(s.homing.active);
        EXPECT_FALSE(s.message_is_error) << s.message;
        EXPECT_GT(steps, 5);
        // Where numerov-levels' search ends on this grid, within the grid's
        // error of the exact level.
        EXPECT_NEAR(s.input.energy, c.exact, 2e-3 * std::fabs(c.exact)) << c.start;
        const Level& level = s.ladder.at(static_cast<std::size_t>(c.wanted));
        ASSERT_TRUE(level.found);
        // 2P(1) - P(2) is rounding noise within a few singles of its zero:
        // both searches end where it turns, not always on the same single.
        EXPECT_NEAR(s.input.energy, level.found->energy, 4e-6 * std::fabs(c.exact)) << c.start;
        EXPECT_EQ(s.view.advice, Advice::OnState);
        EXPECT_EQ(s.view.trial.resolved_nodes, c.wanted);
        EXPECT_EQ(s.tried.size(), tried_curves_kept);
    }
}

TEST(ExploreKeys, LevelsEnergyAndStepByKey) {
    ExploreState s = hydrogen(0, 30, -0.45f);
    press(s, {Key::PageUp, false, {}});
    EXPECT_NEAR(s.input.energy, -0.125, 1e-4);
    EXPECT_EQ(s.wanted_nodes, 1);
    EXPECT_EQ(s.view.advice, Advice::OnState);
    press(s, {Key::PageDown, false, {}});
    EXPECT_NEAR(s.input.energy, -0.5, 1e-4);
    EXPECT_EQ(s.wanted_nodes, 0);
    press(s, {Key::PageDown, false, {}});
    EXPECT_NEAR(s.input.energy, -0.5, 1e-4);  // nothing below: said, not left
    EXPECT_FALSE(s.message.empty());
    const Stored at = s.input.energy;
    press(s, {Key::Right, false, {}});
    EXPECT_FLOAT_EQ(s.input.energy, at + 0.01f);
    press(s, {Key::Left, true, {}});
    EXPECT_NEAR(s.input.energy, at - 0.09f, 1e-6);
    press(s, {Key::Down, false, {}});
    EXPECT_FLOAT_EQ(s.step, 0.001f);
    press(s, {Key::Character, false, "+"});
    EXPECT_EQ(s.zoom, 2);
    press(s, {Key::Escape, false, {}});
    EXPECT_TRUE(s.leave);
}

// Each refusal is a line; the value stays, the view goes on.
TEST(ExploreFields, RefusalsAreLinesAndFaultsNeverEndTheView) {
    struct Case { Field field; std::string typed; std::string said; };
    const Case cases[] = {
        {Field::Points, "1", "fewer than 3 points"},
        {Field::Points, "70000", "Subscript out of range"},
        {Field::Points, "1x", "Redo from start"},
        {Field::L, "1.5", "L is a whole number"},
        {Field::Kind, "4", "the kind is 1, 2 or 3"},
        {Field::Energy, "1e99", "Overflow"},
        {Field::Nodes, "-1", "the nodes are a whole number"},
    };
    for (const Case& c : cases) {
        ExploreState s = hydrogen(0, 30, -0.45f);
        begin_edit(s, c.field);
        s.edit->text.clear();
        for (char ch : c.typed) press(s, {Key::Character, false, std::string(1, ch)});
        press(s, {Key::Enter, false, {}});
        EXPECT_NE(s.message.find(c.said), std::string::npos) << c.typed << ": " << s.message;
        EXPECT_TRUE(s.message_is_error);
        EXPECT_TRUE(s.edit.has_value());  // still open, to be corrected
        EXPECT_EQ(s.input.point_count, 401);
        EXPECT_FALSE(s.leave);
    }
    // Accepted values whose calculation fails: a line in the view.
    struct FailingValue { Field field; std::string typed; bool radius; };
    for (const FailingValue& f : {FailingValue{Field::Energy, "0.5", false}, FailingValue{Field::Rmax, "4000", true},
                           FailingValue{Field::Rmax, "0", false}}) {
        ExploreState s = hydrogen(0, 30, -0.45f);
        begin_edit(s, f.field);
        s.edit->text = f.typed;
        press(s, {Key::Enter, false, {}});
        EXPECT_FALSE(s.edit.has_value());
        EXPECT_FALSE(s.view.computed) << f.typed;
        EXPECT_EQ(s.view.radius_too_large, f.radius) << f.typed;
        if (!f.radius) {
            EXPECT_FALSE(s.view.failure.empty()) << f.typed;
        }
        const ViewDescription d = describe(s, 800, 500);
        EXPECT_FALSE(d.items.empty());
        press(s, {Key::Right, false, {}});
        EXPECT_FALSE(s.leave);
    }
}

// The results file is what the dialogue writes for the same answers.
TEST(ExploreResults, TheDialoguesFileByteForByte) {
    ScreenModel screen;
    testing::ScriptedConsole console(true);
    testing::FixedClock clock;
    testing::MemoryFileSystem dialogue_files;
    std::string answers = testing::typical_answers("psi.txt");
    std::size_t start = 0;
    for (std::size_t end; (end = answers.find('\n', start)) != std::string::npos; start = end + 1) {
        console.answer(answers.substr(start, end - start));
    }
    ASSERT_EQ(run_program(screen, console, clock, dialogue_files), 0);
    ASSERT_NE(dialogue_files.file("psi.txt"), nullptr);

    ExploreState s = hydrogen(0, 30, -0.5f);
    testing::MemoryFileSystem files;
    write_explore_results(s, files, clock, "psi.txt");
    ASSERT_NE(files.file("psi.txt"), nullptr);
    EXPECT_EQ(files.file("psi.txt")->bytes, dialogue_files.file("psi.txt")->bytes);
}

// The figure: numbered axes, the curve inside its plot, both languages.
TEST(ExploreDescription, AxesCurvesAndLanguages) {
    for (Language language : {Language::English, Language::Spanish}) {
        ExploreState s = hydrogen(0, 30, -0.45f);
        s.language = language;
        const ViewDescription d = describe(s, 960, 600);
        const ViewLayout l = layout_of(s, 960, 600);
        bool axis_30 = false, advice = false;
        std::size_t longest = 0;
        for (const Item& item : d.items) {
            if (const Label* label = std::get_if<Label>(&item)) {
                if (label->text == "30") axis_30 = true;
                if (label->text.find(language == Language::English ? "too high" : "demasiado alta") != std::string::npos) {
                    advice = true;
                }
            }
            if (const Polyline* line = std::get_if<Polyline>(&item)) {
                if (line->points.size() > longest) longest = line->points.size();
                for (const Point& p : line->points) {
                    EXPECT_GE(p.x, 0);
                    EXPECT_LE(p.x, 960);
                }
            }
        }
        EXPECT_TRUE(axis_30);
        EXPECT_TRUE(advice);
        EXPECT_GT(longest, 100u);  // the curve, smooth
        const auto e = ladder_energy_at(s, 960, 600, {l.ladder.left + 5, l.ladder.py(-0.25)});
        ASSERT_TRUE(e.has_value());
        EXPECT_NEAR(*e, -0.25, 1e-6);
    }
}

}  // namespace
}  // namespace numerov::explore
