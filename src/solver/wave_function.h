#pragma once
// P(0 ... N), made once when the point count is known and reused by every
// calculation of the run.
#include <span>
#include <vector>

#include "core/arithmetic.h"

namespace numerov {

class WaveFunction {
public:
    // The largest point count the array is made for.
    static constexpr int max_point_count = 32767;

    WaveFunction() = default;
    // N + 1 values, all 0. A negative N, or one above max_point_count, cannot
    // be made: "Subscript out of range".
    explicit WaveFunction(int point_count);

    int point_count() const { return static_cast<int>(m_values.size()) - 1; }
    Stored& operator[](int i) { return m_values[static_cast<std::size_t>(i)]; }
    Stored operator[](int i) const { return m_values[static_cast<std::size_t>(i)]; }
    std::span<const Stored> values() const { return m_values; }

private:
    std::vector<Stored> m_values;
};

struct SolutionSummary {
    Stored norm_sum = 0;
    Stored peak_value = 0;
    int peak_index = 0;
    Stored peak_radius = 0;
};

}  // namespace numerov
