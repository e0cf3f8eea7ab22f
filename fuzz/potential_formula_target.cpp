// The user's formula: any bytes are read as a formula for V(r), which is
// either refused with a place inside it (or just past its end) and a
// reason, or accepted; an accepted one has a value at every r, the same
// every time, which the solver rounds once or refuses with the failure
// report's fault, and a calculation on it ends with a result or a fault.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/fault.h"
#include "formula/formula_potential.h"
#include "report.h"
#include "solver/calculation_report.h"
#include "solver/numerov.h"
#include "solver/potential.h"
#include "solver/radial_grid.h"
#include "solver/wave_function.h"

namespace {

using namespace numerov;

std::string formula_of(std::string_view text) {
    for (const FormulaPreset& preset : formula_presets()) {
        if (text == preset.name) return std::string(preset.formula);
    }
    return std::string(text);
}

bool same_bits(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

void check_value(std::string_view input, const CalculationInput& calculation, float r) {
    const double v = calculation.user_potential->value_at(double(r));
    if (!same_bits(v, calculation.user_potential->value_at(double(r)))) {
        fuzzing::disagreement("formula value", input, "two values at one r", "the same value");
    }
    try {
        const float stored = central_potential(calculation, r);
        if (!std::isfinite(stored) || stored != static_cast<float>(v)) {
            fuzzing::disagreement("stored value", input, std::to_string(stored), "the double rounded once");
        }
    } catch (const Fault& fault) {
        const bool expected = std::isnan(v) ? fault.report_message() == message::illegal_function_call
                                            : !std::isfinite(static_cast<float>(v)) &&
                                                  fault.report_message() == message::overflow;
        if (!expected) fuzzing::disagreement("stored value", input, fault.what(), "no fault for this value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto got = read_formula(input);
    if (const auto* refusal = std::get_if<FormulaRefusal>(&got)) {
        const std::size_t length = formula_of(input).size();
        if (refusal->position < 1 || refusal->position > length + 1 || refusal->reason.empty()) {
            fuzzing::disagreement("refusal", input, std::to_string(refusal->position) + " " + refusal->reason,
                                  "a place from 1 to the length + 1 and a reason");
        }
        return 0;
    }
    CalculationInput calculation;
    calculation.kind = PotentialKind::Formula;
    calculation.user_potential = std::get<std::shared_ptr<const UserPotential>>(got);
    if (calculation.user_potential->formula() != formula_of(input)) {
        fuzzing::disagreement("formula", input, calculation.user_potential->formula(), "the formula as given");
    }
    for (const float r : {1e-6f, 0.01f, 0.5f, 1.0f, 3.0f, 30.0f, 1e6f}) check_value(input, calculation, r);

    // A calculation as the dialogue's solver makes it, on a small grid.
    calculation.point_count = 21;
    calculation.max_radius = 10;
    calculation.angular_momentum = 1;
    calculation.energy = -0.5f;
    try {
        const RadialGrid grid = make_radial_grid(calculation.point_count, calculation.max_radius);
        WaveFunction p(calculation.point_count);
        SilentCalculationReport report;
        if (compute_seeds(calculation, grid, p)) {
            integrate_inward(calculation, grid, p, report);
            normalise_and_find_peak(grid, p, report);
        }
    } catch (const Fault&) {
        // The failure report's end of a calculation: as the dialogue's.
    }
    return 0;
}
