// The user's formula as muparser reads it: what it accepts and its value,
// what it refuses, where and why, and the solver's one rounding of it.
#include "formula/formula_potential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/fault.h"
#include "solver/potential.h"

namespace numerov {
namespace {

std::shared_ptr<const UserPotential> read(const std::string& text) {
    auto got = read_formula(text);
    const auto* potential = std::get_if<std::shared_ptr<const UserPotential>>(&got);
    EXPECT_NE(potential, nullptr) << text << ": " << std::get<FormulaRefusal>(got).reason;
    return potential ? *potential : nullptr;
}

struct ValueCase {
    const char* formula;
    double r, value;
};

class FormulaValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FormulaValues, AreTheFormulasInDouble) {
    const ValueCase& c = GetParam();
    const auto potential = read(c.formula);
    ASSERT_TRUE(potential);
    EXPECT_DOUBLE_EQ(potential->value_at(c.r), c.value) << c.formula;
}

INSTANTIATE_TEST_SUITE_P(
    ByHand, FormulaValues,
    ::testing::Values(ValueCase{"0.5*r^2", 3, 4.5}, ValueCase{"harmonic", 3, 4.5}, ValueCase{"-1/r", 4, -0.25},
                      ValueCase{"coulomb", 0.5, -2}, ValueCase{"-2*exp(-0.5*r)/r", 2, -std::exp(-1.0)},
                      ValueCase{"yukawa", 2, -std::exp(-1.0)}, ValueCase{"woods-saxon", 2, -5},
                      ValueCase{"r<1 ? -10 : 0", 0.5, -10}, ValueCase{"r<1 ? -10 : 0", 2, 0},
                      ValueCase{"r/2", 3, 1.5}, ValueCase{"sqrt(r) + abs(-r)", 4, 6}));

struct RefusalCase {
    const char* formula;
    std::size_t position;  // counted from 1
    const char* reason;    // a part of it
};

class FormulaRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FormulaRefusals, SayWhereAndWhy) {
    const RefusalCase& c = GetParam();
    const auto got = read_formula(c.formula);
    const auto* refusal = std::get_if<FormulaRefusal>(&got);
    ASSERT_NE(refusal, nullptr) << c.formula;
    EXPECT_EQ(refusal->position, c.position) << c.formula << ": " << refusal->reason;
    EXPECT_NE(refusal->reason.find(c.reason), std::string::npos) << refusal->reason;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FormulaRefusals,
    ::testing::Values(RefusalCase{"0.5*r^^2", 7, "operator"},  // the second ^
                      RefusalCase{"x+1", 1, "\"x\""},         // only r is a variable
                      RefusalCase{"2r", 2, "\"r\""},          // no implied product
                      RefusalCase{"sqrt(", 6, "end of expression"}, RefusalCase{"r+", 3, "end of expression"},
                      RefusalCase{"(r", 3, "parenthesis"}, RefusalCase{"r)", 2, "parenthesis"},
                      RefusalCase{"sin(r,2)", 8, "parameters"}, RefusalCase{"", 1, "empty"},
                      RefusalCase{"   ", 1, "empty"}, RefusalCase{"r=3", 2, "assignment"},
                      RefusalCase{"r,2", 1, "several"}, RefusalCase{"r\x01", 2, "character"},
                      RefusalCase{"r+\xc3\xa9", 3, "character"}));

TEST(FormulaRefusals, ComparisonsAreNoAssignments) {
    const auto potential = read("r<=1 ? 1 : (r==2 ? 2 : (r>=3 ? 3 : (r!=4 ? 4 : 5)))");
    ASSERT_TRUE(potential);
    EXPECT_EQ(potential->value_at(1), 1);
    EXPECT_EQ(potential->value_at(2), 2);
    EXPECT_EQ(potential->value_at(2.5), 4);
    EXPECT_EQ(potential->value_at(3), 3);
}

CalculationInput with(const std::shared_ptr<const UserPotential>& potential) {
    CalculationInput input;
    input.kind = PotentialKind::Formula;
    input.user_potential = potential;
    return input;
}

// The double rounded once to the nearest single; a value the formula does
// not have is the failure report's "Illegal function call", one beyond the
// single range its "Overflow".
TEST(FormulaInTheSolver, RoundedOnceOrAFault) {
    EXPECT_EQ(central_potential(with(read("1/3")), 2), 1.0f / 3.0f);
    EXPECT_EQ(central_potential(with(read("-1/r")), 3), -1.0f / 3.0f);
    try {
        central_potential(with(read("log(-r)")), 1);
        ADD_FAILURE() << "no fault";
    } catch (const Fault& f) {
        EXPECT_EQ(f.report_message(), message::illegal_function_call);
    }
    for (const char* beyond : {"1e39", "1/(r-1)", "1e38*10^r"}) {
        try {
            central_potential(with(read(beyond)), 1);
            ADD_FAILURE() << beyond << ": no fault";
        } catch (const Fault& f) {
            EXPECT_EQ(f.report_message(), message::overflow) << beyond;
        }
    }
}

// The dialogue's menu keeps its four kinds: 4 is no potential there.
TEST(FormulaInTheSolver, IsNoAnswerOfTheDialoguesMenu) {
    EXPECT_EQ(potential_kind_of(4), PotentialKind::None);
}

}  // namespace
}  // namespace numerov
