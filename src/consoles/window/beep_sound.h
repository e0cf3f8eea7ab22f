#pragma once
// The beep's sound, apart from the device that plays it: a square wave of
// 800 Hz for 0.15 s, 16-bit mono at 48000 samples a second, that fades in
// and out over 5 ms so that it starts and ends without a click.
#include <cstdint>
#include <vector>

namespace numerov {

inline constexpr int beep_rate_hz = 48000;
inline constexpr int beep_pitch_hz = 800;
inline constexpr int beep_length_samples = beep_rate_hz * 3 / 20;  // 0.15 s
inline constexpr int beep_ramp_samples = beep_rate_hz / 200;        // 5 ms
inline constexpr std::int16_t beep_amplitude = 6000;

std::vector<std::int16_t> beep_samples();

}  // namespace numerov
