/*
 * Builds the zero-filled array for P(0 ... N), checking N before a negative count can reach the
 * cast.
 */
#include "solver/wave_function.h"

#include "core/fault.h"

namespace numerov {

WaveFunction::WaveFunction(int point_count) {
    if (point_count < 0 || point_count > max_point_count) {
        throw Fault(message::subscript_out_of_range);
    }
    m_values.assign(static_cast<std::size_t>(point_count) + 1, Stored{0});
}

}  // namespace numerov
