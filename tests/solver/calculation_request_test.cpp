// The request given at once: the dialogue's point-count rule, worked by
// hand (0 means 400, then floor(x/2)*2 + 1, 3 ... 32767), and each value's
// check with the text every face shows.
#include "solver/calculation_request.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace numerov {
namespace {

// Worked through the rule: 3.9 halves to 1.95, floors to 1 and gives 3, while -0.5 floors to -1
// and gives -1, which is refused. At the top, 32766 gives 32767 but 32768 gives 32769, one step
// past the limit.
TEST(CalculationRequest, ThePointCountIsTheDialoguesRule) {
    const struct {
        Stored answer;
        // Empty means the answer is refused, so infinity and NaN must yield no count, not some
        // converted integer.
        std::optional<int> count;
    } cases[] = {{0, 401},     {400, 401},   {401, 401},        {2, 3},        {3.9f, 3},
                 {-0.5f, {}},  {1, {}},      {-5, {}},          {32766, 32767}, {32767, 32767},
                 {32768, {}},  {1e30f, {}},  {std::numeric_limits<Stored>::infinity(), {}},
                 {std::numeric_limits<Stored>::quiet_NaN(), {}}};
    for (const auto& c : cases) EXPECT_EQ(point_count_of(c.answer), c.count) << c.answer;
}

// A row pairs one value with one use, because the same value can be taken in one and refused in
// another: L = 0.5 passes for a calculation but not for a search, and rmax = 0 passes unless a
// search has to be given its radius.
TEST(CalculationRequest, EachValueIsRefusedWithItsRule) {
    const Stored nan = std::numeric_limits<Stored>::quiet_NaN();
    const Stored inf = std::numeric_limits<Stored>::infinity();
    const struct {
        const char* name;
        Stored value;
        RequestUse use;
        const char* text;  // "" where the value is taken
    } cases[] = {
        {"kind", 2, RequestUse::Calculation, ""},
        {"kind", 0, RequestUse::Search, ""},
        {"kind", 4, RequestUse::Calculation, ""},  // the user's formula, given at once
        {"kind", 5, RequestUse::Calculation, "--kind needs 1, 2, 3, 4 (a formula) or 0"},
        {"kind", 1.5f, RequestUse::Search, "--kind needs 1, 2, 3, 4 (a formula) or 0"},
        {"points", 1, RequestUse::Calculation, "--points needs a count that gives 3 to 32767 points"},
        {"charge", inf, RequestUse::Calculation, "--charge needs a number"},
        {"energy", nan, RequestUse::Calculation, "--energy needs a number"},
        {"L", 0.5f, RequestUse::Calculation, ""},
        {"L", 0.5f, RequestUse::Search, "--L needs a whole number from 0 to 1000"},
        {"L", 1001, RequestUse::Search, "--L needs a whole number from 0 to 1000"},
        {"rmax", 0, RequestUse::Calculation, ""},
        {"rmax", -1, RequestUse::Calculation, "--rmax needs a radius of 0 or more"},
        {"rmax", 0, RequestUse::Search, "--rmax needs a radius above 0 or auto"},
        {"rmax", nan, RequestUse::Search, "--rmax needs a radius above 0 or auto"},
        {"rmax", 0, RequestUse::SearchOwnRadius, ""},
        {"D", 0, RequestUse::Calculation, ""},
        {"D", 0, RequestUse::Search, "--D needs a number other than 0"},
        {"a1", inf, RequestUse::Search, "--a1 needs a number"},
    };
    for (const auto& c : cases) {
        const std::optional<Refusal> refusal = refusal_of(c.name, c.value, c.use);
        // No refusal becomes empty text, so this one comparison checks both that a value is taken
        // and that a refusal has the right wording.
        EXPECT_EQ(refusal ? with_names(refusal->text, "--") : "", c.text) << c.name << " " << c.value;
    }
}

// Here the names given are checked against the kind, without their values.
TEST(CalculationRequest, AParameterBelongsToItsKindAndKind3NeedsItsD) {
    using Names = std::vector<std::string_view>;
    const auto text = [](PotentialKind kind, Names names, RequestUse use) {
        const std::optional<Refusal> refusal = refusal_of_kind(kind, names, use);
        // The empty prefix leaves the parameter names bare, unlike the "--" form in the test
        // above.
        return refusal ? with_names(refusal->text, "") : std::string();
    };
    EXPECT_EQ(text(PotentialKind::Orsenda, {"A", "a1"}, RequestUse::Calculation), "");
    EXPECT_EQ(text(PotentialKind::Hydrogenic, {"A"}, RequestUse::Calculation), "A is a parameter of kind 2");
    EXPECT_EQ(text(PotentialKind::Orsenda, {"electrons"}, RequestUse::Search), "electrons is a parameter of kind 3");
    EXPECT_EQ(text(PotentialKind::Orsenda, {"x"}, RequestUse::Search), "x is a parameter of no kind");
    // H does belong to kind 3, so the refusal comes from the absent D alone. The next line gives
    // the same names for a calculation, which may go without D.
    EXPECT_EQ(text(PotentialKind::GreenSellinZachor, {"H"}, RequestUse::Search), "kind 3 needs D, a number other than 0");
    EXPECT_EQ(text(PotentialKind::GreenSellinZachor, {"H"}, RequestUse::Calculation), "");
}

// The result tests true when the value is refused, so EXPECT_FALSE here means that it was taken.
TEST(CalculationRequest, SetValueStoresByTheTablesName) {
    CalculationInput input;
    EXPECT_FALSE(set_value(input, "kind", 3, RequestUse::Search));
    EXPECT_FALSE(set_value(input, "electrons", 18, RequestUse::Search));
    EXPECT_FALSE(set_value(input, "points", 400, RequestUse::Search));
    EXPECT_FALSE(set_value(input, "rmax", 0.7f, RequestUse::Search));
    EXPECT_EQ(input.kind, PotentialKind::GreenSellinZachor);
    EXPECT_EQ(input.electron_count, 18.0f);
    // The field holds the count after the rule, not the answer: 400 / 2 * 2 + 1 = 401.
    EXPECT_EQ(input.point_count, 401);
    // Exact equality needs the f suffix, since 0.7 as a double differs from the single value
    // stored.
    EXPECT_EQ(input.max_radius, 0.7f);
    // A name that matches no entry is refused, even with a harmless value.
    EXPECT_TRUE(set_value(input, "x1", 1, RequestUse::Search));
}

TEST(CalculationRequest, TheSearchsNamesAreWrittenAsEachFaceGivesThem) {
    const std::string message = "it needs a larger {rmax} or more {points}";
    EXPECT_EQ(with_names(message, "--"), "it needs a larger --rmax or more --points");
    EXPECT_EQ(with_names(message, ""), "it needs a larger rmax or more points");
    // A brace that is never closed marks no name, so the text comes back unchanged.
    EXPECT_EQ(with_names("no names {", "--"), "no names {");
}

}  // namespace
}  // namespace numerov
