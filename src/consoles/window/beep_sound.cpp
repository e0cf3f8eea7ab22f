/*
 * Builds the wave afresh on each call, every sample computed from its index alone.
 */
#include "consoles/window/beep_sound.h"

#include <algorithm>

namespace numerov {

std::vector<std::int16_t> beep_samples() {
    std::vector<std::int16_t> samples(beep_length_samples);
    const int half_period = beep_rate_hz / (2 * beep_pitch_hz);
    for (int i = 0; i < beep_length_samples; ++i) {
        // Distance to the nearer end, capped at 240: sample 120 gets level 3000, the two end
        // samples 0.
        const int ramp = std::min({i, beep_length_samples - 1 - i, beep_ramp_samples});
        const int level = beep_amplitude * ramp / beep_ramp_samples;
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i / half_period) % 2 == 0 ? level : -level);
    }
    return samples;
}

}  // namespace numerov
