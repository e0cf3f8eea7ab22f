// The library's doors: the faults sorted by their code into the library's
// errors, refusals of what the dialogue never takes, a results file read
// back onto the calculation's own grid, and a scan that stops when asked.
#include <numerov/numerov.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace numerov {
namespace {

TEST(Facade, EachFaultIsItsErrorWithTheProgramsMessage) {
    api::Request energy_above_zero;
    energy_above_zero.energy = 0.1f;
    EXPECT_THROW(api::calculate(energy_above_zero), api::IllegalFunctionCall);
    api::Request no_radius;
    no_radius.rmax = 0;
    EXPECT_THROW(api::calculate(no_radius), api::Overflow);
    api::Request divided;
    divided.kind = api::Kind::GreenSellinZachor;
    divided.charge = 11;
    divided.parameters = {{"H", 1.0f}, {"D", 0.0f}, {"electrons", 10.0f}};
    try {
        api::calculate(divided);
        FAIL();
    } catch (const api::DivisionByZero& error) {
        EXPECT_STREQ(error.what(), "Division by zero");
    }
}

TEST(Facade, ARefusalIsWordedForEachFace) {
    api::Request request;
    try {
        api::set_answer(request, "points", "1", api::Use::Search);
        FAIL();
    } catch (const api::RequestError& refused) {
        EXPECT_EQ(refused.name(), "points");
        EXPECT_STREQ(refused.what(), "points needs a count that gives 3 to 32767 points, not 1");
        EXPECT_EQ(refused.worded("--", "'1'"), "--points needs a count that gives 3 to 32767 points, not '1'");
    }
    request.parameters["A"] = 0.5f;
    EXPECT_THROW(api::check_request(request), api::RequestError);  // A is kind 2's
    request.parameters["A"] = 0.0f;  // as not given
    EXPECT_NO_THROW(api::check_request(request));
}

TEST(Facade, NonFiniteValuesAreRefusedAtTheDoor) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_THROW(api::table_number_text(inf), std::invalid_argument);
    EXPECT_THROW(api::table_number_text(std::nanf("")), std::invalid_argument);
    EXPECT_EQ(api::table_number_text(1), "  10.00E-01");
    api::Request request;
    request.energy = -inf;
    EXPECT_THROW(api::calculate(request), api::RequestError);
    EXPECT_THROW(api::levels_below(api::Request{}, -inf), api::RequestError);
    EXPECT_THROW(api::scan(api::Request{}, {-0.5f, inf}), api::RequestError);
    api::Calculation c = api::calculate(api::Request{});
    c.P[7] = inf;
    EXPECT_THROW(api::results_text(c, {2004, 3, 2, 9, 5, 7}), std::invalid_argument);
    EXPECT_THROW(api::results_text(api::calculate(api::Request{}), {-1, -1, -1, -1, -1, -1}), std::invalid_argument);
}

// A caller's changed N must not ask for another grid under the same P.
TEST(Facade, ACalculationWhosePointCountChangedIsRefused) {
    for (const int changed : {0, 2, 1 << 30, -1}) {
        api::Calculation c = api::calculate(api::Request{});
        c.point_count = changed;
        EXPECT_THROW(api::results_text(c, {2004, 3, 2, 9, 5, 7}), std::invalid_argument) << changed;
        EXPECT_THROW(api::radial_picture(c), std::invalid_argument) << changed;
    }
}

// r comes from the grid, so it equals the calculation's exactly; P keeps the
// table's four digits: within half a unit of the fourth, 5e-4 relative.
TEST(Facade, AResultsFileReadsBackOntoTheCalculationsGrid) {
    api::Request request;
    request.kind = api::Kind::Orsenda;
    request.charge = 19;
    request.parameters = {{"A", 0.5f}, {"a1", 1.2f}, {"a2", 2.0f}};
    request.energy = -3;
    request.rmax = 10;
    const api::Calculation c = api::calculate(request);
    const api::Calculation read = api::read_results_text(api::results_text(c, {2004, 3, 2, 9, 5, 7}));
    EXPECT_EQ(read.r, c.r);
    EXPECT_EQ(read.point_count, c.point_count);
    EXPECT_EQ(std::get<float>(read.request.parameters.at("a1")), 1.2f);
    for (std::size_t i = 1; i < c.P.size(); ++i) {
        EXPECT_LE(std::fabs(read.P[i] - c.P[i]), 5.0e-4f * std::fabs(c.P[i]) + 1e-30f) << i;
    }
    try {
        api::read_results_text("hello\n", "x.txt");
        FAIL();
    } catch (const std::invalid_argument& refused) {
        EXPECT_STREQ(refused.what(), "x.txt: not a numerov results file (line 2 is not its title)");
    }
}

TEST(Facade, AScanStopsWhenAskedAndSaysSo) {
    const std::vector<float> energies(20000, -0.5f);
    std::atomic<int> asked{0};
    EXPECT_THROW(api::scan(api::Request{}, energies, 2, [&] { return ++asked >= 2; }), api::Cancelled);
    EXPECT_GE(asked.load(), 2);
    // Not asked to stop, it runs to the end.
    const api::Scan done = api::scan(api::Request{}, {-0.5f, -0.125f}, 2, [] { return false; });
    EXPECT_EQ(done.nodes, (std::vector<std::int32_t>{0, 1}));
}

TEST(Facade, ASearchStopsWhenAsked) {
    api::LevelQuery query;
    query.states = {1, 2, 3};
    query.cancelled = [] { return true; };
    EXPECT_THROW(api::find_levels(api::Request{}, query), api::Cancelled);
}

}  // namespace
}  // namespace numerov
