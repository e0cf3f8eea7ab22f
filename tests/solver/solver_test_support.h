#pragma once
// Helpers shared by the solver tests: a report that records what a
// calculation shows, bit patterns of stored values, and the fault a call
// raises.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/fault.h"
#include "solver/calculation_report.h"

namespace numerov::testing {

class RecordingReport final : public CalculationReport {
public:
    void header_line(std::string_view text) override { headers.emplace_back(text); }
    void progress(int i) override { counter.push_back(i); }

    std::vector<std::string> headers;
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

}  // namespace numerov::testing
