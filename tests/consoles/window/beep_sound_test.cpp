// The beep's samples, measured as a recording would be: its length, its
// pitch from the sign changes, and a start and end without a click.
#include "consoles/window/beep_sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace numerov {
namespace {

constexpr int rate_hz = 48000;
constexpr double length_s = 0.15;
constexpr double pitch_hz = 800;
constexpr double ramp_s = 0.005;
constexpr int amplitude = 6000;

TEST(BeepSound, LastsFifteenHundredthsOfASecond) {
    EXPECT_EQ(beep_samples().size(), static_cast<std::size_t>(length_s * rate_hz));  // 7200
}

TEST(BeepSound, IsASquareWaveOfEightHundredHertz) {
    const std::vector<std::int16_t> samples = beep_samples();
    // The runs of one sign, zeros (the fades' ends) left out.
    std::vector<int> runs;
    int sign = 0;
    for (const std::int16_t s : samples) {
        if (s == 0) continue;
        const int this_sign = s > 0 ? 1 : -1;
        if (this_sign != sign) runs.push_back(0);
        sign = this_sign;
        ++runs.back();
    }
    // 800 Hz for 0.15 s: 120 periods, 240 half periods.
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(2 * pitch_hz * length_s));
    const int half_period = static_cast<int>(rate_hz / (2 * pitch_hz));  // 30 samples
    for (std::size_t k = 1; k + 1 < runs.size(); ++k) EXPECT_EQ(runs[k], half_period) << "run " << k;
    // The first and last run lose only their zero sample to the fade.
    EXPECT_EQ(runs.front(), half_period - 1);
    EXPECT_EQ(runs.back(), half_period - 1);
}

TEST(BeepSound, FadesInAndOutOverFiveMilliseconds) {
    const std::vector<std::int16_t> samples = beep_samples();
    const int n = static_cast<int>(samples.size());
    const int ramp = static_cast<int>(ramp_s * rate_hz);  // 240 samples
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), 0);
    for (int i = 0; i < n; ++i) {
        const int level = std::abs(samples[static_cast<std::size_t>(i)]);
        EXPECT_EQ(level, std::abs(samples[static_cast<std::size_t>(n - 1 - i)])) << "the fade out mirrors the fade in";
        if (i >= ramp && i < n - ramp) {
            EXPECT_EQ(level, amplitude) << i;
        } else if (i < ramp) {
            EXPECT_LT(level, amplitude) << i;
            if (i > 0) {
                EXPECT_GE(level, std::abs(samples[static_cast<std::size_t>(i - 1)])) << i;
            }
            // A straight ramp: within one step of the line from 0 to the amplitude.
            EXPECT_NEAR(level, amplitude * double(i) / ramp, amplitude / double(ramp)) << i;
        }
    }
}

}  // namespace
}  // namespace numerov
