// The view's parameters by name (the page's address, Python's keywords):
// each taken by its rule, a refused one said and the others kept, and the
// parameters of a view opening the same view again.
#include "explore/explore_parameters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace numerov::explore {
namespace {

// Turns the list into a lookup by name. A repeated name would keep its last value and the list's
// order is lost, so the tests that care about order compare query_of instead.
std::map<std::string, std::string> as_map(const std::vector<Parameter>& parameters) {
    std::map<std::string, std::string> out;
    for (const auto& p : parameters) out[p.name] = p.value;
    return out;
}

// The values are compared exactly, without a tolerance: "-0.3" has to become the very float that
// the literal -0.3f is.
TEST(ExploreParameters, EachParameterIsTaken) {
    ExploreState state;
    const auto refusals = open_with(state, {{"kind", "1"}, {"charge", "2"}, {"L", "1"}, {"points", "300"},
                                            {"rmax", "20"}, {"energy", "-0.3"}, {"step", "0.05"}, {"nodes", "1"}});
    // The streamed part runs only when the expectation fails, that is when refusals holds
    // something, so front() has an element to return.
    EXPECT_TRUE(refusals.empty()) << refusals.front();
    EXPECT_EQ(state.input.kind, PotentialKind::Hydrogenic);
    EXPECT_EQ(state.input.nuclear_charge, 2.0f);
    EXPECT_EQ(state.input.angular_momentum, 1.0f);
    EXPECT_EQ(state.input.point_count, 301);  // the dialogue's rule: 300 gives 301
    EXPECT_EQ(state.input.max_radius, 20.0f);
    EXPECT_EQ(state.input.energy, -0.3f);
    EXPECT_EQ(state.step, 0.05f);
    EXPECT_EQ(state.wanted_nodes, 1);
    EXPECT_TRUE(state.message.empty());
}

// The list written depends on the kind: H, D and electrons come back for kind 3, while A, which
// kind 2 writes, must be absent. In as_map a missing name makes at() throw, which fails the test;
// count() asks without throwing.
TEST(ExploreParameters, TheKindKeepsItsOwn) {
    ExploreState state;
    open_with(state, {{"kind", "3"}, {"charge", "11"}, {"H", "1"}, {"D", "0.75"}, {"electrons", "10"}});
    const auto p = as_map(parameters_of(state));
    EXPECT_EQ(p.at("kind"), "3");
    EXPECT_EQ(p.at("H"), "1");
    EXPECT_EQ(p.at("D"), "0.75");
    EXPECT_EQ(p.at("electrons"), "10");
    EXPECT_EQ(p.count("A"), 0u);
}

// One bad parameter and a text its refusal must contain. Most rows give only the option's name,
// which leaves the rest of the wording free.
struct RefusalCase {
    const char* why;
    Parameter given;
    const char* said;  // a part of the refusal
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// The bad parameter stands between two good ones. L comes after it, so its value shows that a
// refusal does not end the reading of the list.
TEST_P(Refusals, AreSaidAndTheOthersTaken) {
    ExploreState state;
    const auto refusals = open_with(state, {{"charge", "2"}, GetParam().given, {"L", "1"}});
    // An ASSERT, since the lines below read refusals[0].
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find(GetParam().said), std::string::npos) << refusals[0];
    // A single refusal is the whole message; with several, the message contains each of them.
    EXPECT_EQ(state.message, refusals[0]);
    EXPECT_TRUE(state.message_is_error);
    EXPECT_EQ(state.input.nuclear_charge, 2.0f);
    EXPECT_EQ(state.input.angular_momentum, 1.0f);
    // The refused one keeps its default.
    const auto defaults = as_map(parameters_of(ExploreState{}));
    const auto now = as_map(parameters_of(state));
    const std::string name = GetParam().given.name;
    // A name such as 'n' is in no list of parameters, so it has no default to compare and at()
    // would throw for it.
    if (defaults.count(name)) {
        EXPECT_EQ(now.at(name), defaults.at(name));
    }
}

// Steps 0 and 11 are refused here, while 0.001, 0.05 and 0.5 are taken by other tests. An unknown
// name is refused without the leading dashes that the known ones carry.
INSTANTIATE_TEST_SUITE_P(
    ExploreParameters, Refusals,
    ::testing::Values(RefusalCase{"not a number", {"energy", "abc"}, "--energy needs a number, not 'abc'"},
                      RefusalCase{"an empty energy", {"energy", ""}, "--energy"},
                      RefusalCase{"a step of 0", {"step", "0"}, "--step"},
                      RefusalCase{"a step above 10", {"step", "11"}, "--step"},
                      RefusalCase{"numerov-levels' rule for points", {"points", "40000"}, "--points"},
                      RefusalCase{"a kind beyond the menu", {"kind", "7"}, "--kind"},
                      RefusalCase{"rmax auto is the search's", {"rmax", "auto"}, "--rmax"},
                      RefusalCase{"D of 0", {"D", "0"}, "--D"},
                      RefusalCase{"a name the view has not", {"n", "2"}, "no parameter 'n'"},
                      RefusalCase{"nodes not a count", {"nodes", "x"}, "--nodes"}));

TEST(ExploreParameters, EveryRefusalIsInTheMessageLine) {
    ExploreState state;
    const auto refusals = open_with(state, {{"step", "0"}, {"energy", "abc"}});
    ASSERT_EQ(refusals.size(), 2u);
    // Looking for each text inside the message leaves their order and the separator open.
    EXPECT_NE(state.message.find(refusals[0]), std::string::npos) << state.message;
    EXPECT_NE(state.message.find(refusals[1]), std::string::npos) << state.message;
}

// Here set_parameter changes a state that open_with has already filled: it returns an empty string
// when the value is taken and the refusal's text otherwise.
TEST(ExploreParameters, OneChangedInARunningViewKeepsTheRest) {
    ExploreState state;
    open_with(state, {{"charge", "2"}, {"energy", "-1.9"}});
    EXPECT_EQ(set_parameter(state, {"energy", "-2"}), "");
    EXPECT_EQ(state.input.energy, -2.0f);
    EXPECT_EQ(state.input.nuclear_charge, 2.0f);
    EXPECT_EQ(set_parameter(state, {"step", "0.5"}), "");
    EXPECT_EQ(state.step, 0.5f);
    EXPECT_EQ(set_parameter(state, {"L", "1"}), "");
    EXPECT_EQ(state.input.angular_momentum, 1.0f);

    const std::string refusal = set_parameter(state, {"points", "x"});
    // rfind with position 0 can match only at the start, so this checks that the text begins with
    // the option's name.
    EXPECT_EQ(refusal.rfind("--points: ", 0), 0u) << refusal;
    EXPECT_EQ(state.message, refusal);
    EXPECT_FALSE(state.edit) << "the field is not left open";
    // No points were given to open_with, so 401 is the default, left as it was by the refused
    // value.
    EXPECT_EQ(state.input.point_count, 401);
    EXPECT_EQ(set_parameter(state, {"step", "100"}).rfind("--step", 0), 0u);
    EXPECT_EQ(set_parameter(state, {"n", "2"}), "no parameter 'n'");
}

TEST(ExploreParameters, TheParametersOpenTheSameView) {
    ExploreState first;
    open_with(first, {{"kind", "2"}, {"charge", "3"}, {"A", "0.5"}, {"a1", "1.25"}, {"a2", "2.5"}, {"L", "0"},
                      {"energy", "-0.2"}, {"rmax", "25"}, {"step", "0.001"}});
    const auto given = parameters_of(first);
    // The text fixes the order too, with the kind's own A, a1 and a2 between charge and L. Points
    // and nodes were not given and appear with their defaults. The energy is a float but must be
    // written -0.2, not with the digits it gains when widened to double.
    EXPECT_EQ(query_of(given), "kind=2&charge=3&A=0.5&a1=1.25&a2=2.5&L=0&points=401&rmax=25&energy=-0.2&"
                               "step=0.001&nodes=0");
    ExploreState second;
    EXPECT_TRUE(open_with(second, given).empty());
    EXPECT_EQ(query_of(parameters_of(second)), query_of(given));
}

}  // namespace
}  // namespace numerov::explore

namespace numerov::explore {
namespace {

// Where no formula can be read (the page's build), kind 4 and a formula are
// refused in the message line and the view computes the kind it had, never
// V = 0.
TEST(ExploreParameters, AFormulaWithoutItsReaderIsRefused) {
    // The kind alone, the formula alone, and both. Only the first entry spells out its type: the
    // element type is deduced from it, as a nested brace list gives none.
    for (const std::vector<Parameter>& given :
         {std::vector<Parameter>{{"kind", "4"}}, {{"potential", "0.5*r^2"}}, {{"kind", "4"}, {"potential", "r"}}}) {
        ExploreState state;
        const auto refusals = open_with(state, given);
        ASSERT_FALSE(refusals.empty()) << given.front().name;
        EXPECT_NE(refusals.back().find("the formula potential needs the installed program"), std::string::npos)
            << refusals.back();
        EXPECT_EQ(state.input.kind, PotentialKind::Hydrogenic);
        EXPECT_TRUE(state.message_is_error);
        EXPECT_NE(state.message.find("needs the installed program"), std::string::npos) << state.message;
        // A refusal must not keep open_with from computing the view with the kind that stayed.
        EXPECT_TRUE(state.view.computed) << state.view.failure;
    }
}

}  // namespace
}  // namespace numerov::explore
