// Whole calculations against the independent mpmath reference
// (tools/reference/solver_reference.py), run here: every stored P(i), the sum
// and the peak must agree bit for bit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "solver/solver_test_support.h"

namespace numerov {
namespace {

using testing::bits;
using testing::Calculation;
using testing::with_run;

// Values are kept as bit patterns, so that a comparison is exact. p[i] holds P(i) from i = 0; it
// stays empty when the script prints nothing, which the size check in the test catches.
struct Reference {
    std::vector<std::uint32_t> p;
    std::uint32_t sum = 0, peak = 0, peak_radius = 0;
    int peak_index = -1;
};

std::uint32_t hex(const std::string& word) { return static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)); }

// The reference's dump of one case "kind,Z,A,a1,a2,H,D,Ne,L,E,Rmax,N".
Reference reference_of(const std::string& csv) {
    // The command passes through the shell unquoted, which works because csv_of writes just
    // numbers and commas.
    const std::string command = "/usr/bin/python3 " NUMEROV_SOURCE_DIR "/tools/reference/solver_reference.py --dump " + csv;
    // pclose runs when the pipe goes out of scope and waits for the script. Its exit status is
    // dropped, so a script that stops early shows up as too few values.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    Reference reference;
    if (!pipe) return reference;
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, got);
    std::istringstream lines(text);
    // A line starting with S carries the sum, the peak and its place; any other line is an index
    // and a value. The index is dropped, so the values must arrive in order from i = 0.
    for (std::string first; lines >> first;) {
        if (first == "S") {
            std::string sum, peak_word, peak, radius;
            lines >> sum >> peak_word >> peak >> reference.peak_index >> radius;
            reference.sum = hex(sum);
            reference.peak = hex(peak);
            reference.peak_radius = hex(radius);
        } else {
            std::string value;
            lines >> value;
            reference.p.push_back(hex(value));
        }
    }
    return reference;
}

struct Case {
    const char* name;
    CalculationInput input;
};

std::string csv_of(const CalculationInput& in) {
    std::ostringstream out;
    // Nine significant digits are enough to bring any single back exactly; the default six are
    // not.
    out.precision(9);
    out << static_cast<int>(in.kind) << ',' << in.nuclear_charge << ',' << in.param_A << ',' << in.param_a1 << ','
        << in.param_a2 << ',' << in.param_H << ',' << in.param_D << ',' << in.electron_count << ','
        << in.angular_momentum << ',' << in.energy << ',' << in.max_radius << ',' << in.point_count;
    return out.str();
}

std::vector<Case> cases() {
    // Inputs exactly representable in binary, so that both sides start from
    // the same singles.
    return {
        {"hydrogen_2p_Z2", with_run(testing::hydrogen_like(2), 1, -0.5, 20, 2001)},
        {"orsenda", with_run(testing::orsenda(3, 0.75, 1.5, 0.25), 1, -0.375, 25, 401)},
        {"green_sellin_zachor", with_run(testing::green_sellin_zachor(5, 1.25, 0.75, 5), 2, -0.25, 40, 1001)},
        {"no_potential", with_run(testing::no_potential(1), 0, -0.5, 10, 301)},
    };
}

class ReferenceAgreement : public ::testing::TestWithParam<Case> {};

TEST_P(ReferenceAgreement, EveryStoredValue) {
    const CalculationInput& input = GetParam().input;
    const Reference reference = reference_of(csv_of(input));
    // P(0) to P(N) make N + 1 values, 2002 for N = 2001. Stopping here also keeps the loop below
    // inside reference.p.
    ASSERT_EQ(reference.p.size(), static_cast<std::size_t>(input.point_count) + 1)
        << "the reference did not run: /usr/bin/python3 with python3-mpmath is needed";

    Calculation c(input);
    c.run();
    // A failed ASSERT inside run() returns from run() alone, so without this check the test would
    // go on with a summary never filled.
    if (HasFatalFailure()) return;
    const SolutionSummary& summary = c.summary;

    int differing = 0;
    for (int i = 0; i <= input.point_count; ++i) {
        // The count rises only on a mismatch; the first five are printed and the rest still count
        // towards the total checked below.
        if (bits(c.p[i]) != reference.p[static_cast<std::size_t>(i)] && ++differing <= 5) {
            ADD_FAILURE() << "P(" << i << ") is " << c.p[i];
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(bits(summary.norm_sum), reference.sum);
    EXPECT_EQ(bits(summary.peak_value), reference.peak);
    EXPECT_EQ(summary.peak_index, reference.peak_index);
    EXPECT_EQ(bits(summary.peak_radius), reference.peak_radius);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceAgreement, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace numerov
