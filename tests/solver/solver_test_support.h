#pragma once
// Helpers shared by the solver tests: a report that records what a
// calculation tells, bit patterns of stored values, and the fault a call
// raises.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/fault.h"
#include "solver/calculation_report.h"
#include "solver/numerov.h"
#include "support/calculation_inputs.h"

namespace numerov::testing {

class RecordingReport final : public CalculationReport {
public:
    void integration_starts() override { phases.emplace_back(integration_phase); }
    void progress(int i) override { counter.push_back(i); }
    void normalisation_starts() override { phases.emplace_back(normalisation_phase); }

    static constexpr const char* integration_phase = "integration starts";
    static constexpr const char* normalisation_phase = "normalisation starts";
    std::vector<std::string> phases;
    std::vector<int> counter;
};

inline std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The report message of the fault `call` raises, or "none".
template <class Call>
std::string fault_of(Call&& call) {
    try {
        call();
    } catch (const Fault& fault) {
        return std::string(fault.report_message());
    }
    return "none";
}

// One calculation: its grid, its function, what it reported.
struct Calculation {
    explicit Calculation(const CalculationInput& in)
        : input(in), grid(make_radial_grid(in.point_count, in.max_radius)), p(in.point_count) {}

    // Seeds, integration and normalisation, as the driver calls them.
    void run() {
        ASSERT_TRUE(compute_seeds(input, grid, p));
        integrate_inward(input, grid, p, report);
        summary = normalise_and_find_peak(grid, p, report);
    }

    CalculationInput input;
    RadialGrid grid;
    WaveFunction p;
    RecordingReport report;
    SolutionSummary summary;
};

}  // namespace numerov::testing
