// The table of potential kinds that the dialogue, the results file and the
// potential all read.
#include "solver/potential_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "solver/potential.h"

namespace numerov {
namespace {

TEST(PotentialKinds, MenuNumbersAreTheKindAnswers) {
    int expected_number = 1;
    for (const PotentialKindDescription& kind : potential_kinds()) {
        if (!kind.in_menu) continue;  // the user's formula, after the menu's
        EXPECT_EQ(static_cast<int>(kind.kind), expected_number) << kind.file_title;
        EXPECT_EQ(potential_kind_of(static_cast<Stored>(expected_number)), kind.kind);
        EXPECT_EQ(description_of(kind.kind), &kind);
        ++expected_number;
    }
    EXPECT_EQ(expected_number, 4) << "three kinds";
}

// The user's formula is a kind given at once (kind 4), never a menu answer.
TEST(PotentialKinds, TheFormulaIsNoMenuAnswer) {
    EXPECT_EQ(request_kind_of(4), PotentialKind::Formula);
    EXPECT_EQ(potential_kind_of(4), PotentialKind::None);
    ASSERT_NE(description_of(PotentialKind::Formula), nullptr);
    EXPECT_FALSE(description_of(PotentialKind::Formula)->in_menu);
    for (Stored number : {1.0f, 2.0f, 3.0f}) EXPECT_EQ(request_kind_of(number), potential_kind_of(number));
    EXPECT_EQ(request_kind_of(5), PotentialKind::None);
}

TEST(PotentialKinds, AnyOtherAnswerIsNoPotential) {
    for (Stored answer : {0.0f, -1.0f, 4.0f, 0.99999994f, 1.0000001f, 2.5f}) {
        EXPECT_EQ(potential_kind_of(answer), PotentialKind::None) << answer;
    }
    EXPECT_EQ(description_of(PotentialKind::None), nullptr);
    CalculationInput input;
    input.nuclear_charge = 5;
    EXPECT_EQ(central_potential(input, 0.5f), 0) << "no potential";
}

// Each parameter fills a field of its own: none of the common answers and
// none another kind asks for, so the fields not asked stay 0.
TEST(PotentialKinds, EveryParameterFillsItsOwnField) {
    CalculationInput input;
    const std::set<const Stored*> common = {&input.nuclear_charge, &input.angular_momentum,
                                            &input.energy, &input.max_radius};
    std::set<const Stored*> seen;
    for (const PotentialKindDescription& kind : potential_kinds()) {
        for (const PotentialParameter& parameter : kind.parameters) {
            if (parameter.type == ParameterType::Text) {
                EXPECT_EQ(parameter.field, nullptr) << parameter.file_label;  // the request carries the text
                continue;
            }
            const Stored* field = &(input.*parameter.field);
            EXPECT_FALSE(common.count(field)) << parameter.file_label;
            EXPECT_TRUE(seen.insert(field).second) << parameter.file_label;
        }
    }
    EXPECT_EQ(seen.size(), 6u);
}

}  // namespace
}  // namespace numerov
