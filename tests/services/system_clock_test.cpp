#include "services/system_clock.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace numerov {
namespace {

// The reading, taken as a local time, lies between two readings of time(2).
// A child runs it so that the time zones it sets stay its own.
int reading_agrees_with_time_in_zone(const char* zone) {
    return testing::run_in_child([zone] {
        setenv("TZ", zone, 1);
        tzset();
        SystemClock clock;
        const std::time_t before = std::time(nullptr);
        const ClockReading reading = clock.now();
        const std::time_t after = std::time(nullptr);
        if (reading.hundredths < 0 || reading.hundredths > 99) {
            return 1;
        }
        std::tm local{};
        local.tm_year = reading.year - 1900;
        local.tm_mon = reading.month - 1;
        local.tm_mday = reading.day;
        local.tm_hour = reading.hour;
        local.tm_min = reading.minute;
        local.tm_sec = reading.second;
        local.tm_isdst = -1;
        const std::time_t taken = std::mktime(&local);
        return before <= taken && taken <= after ? 0 : 2;
    });
}

TEST(SystemClock, ReadsTheLocalTime) {
    EXPECT_EQ(reading_agrees_with_time_in_zone("UTC0"), 0);
    // Fourteen hours ahead of UTC, where the date differs for most of the day.
    EXPECT_EQ(reading_agrees_with_time_in_zone("XYZ-14"), 0);
    EXPECT_EQ(reading_agrees_with_time_in_zone("ABC+11"), 0);
}

TEST(SystemClock, ZoneShiftsTheHour) {
    // The same instant read in two zones 14 hours apart differs by 14 hours
    // (modulo the day), unless a second passed between the two readings.
    const int status = testing::run_in_child([] {
        SystemClock clock;
        for (int attempt = 0; attempt < 5; ++attempt) {
            setenv("TZ", "UTC0", 1);
            tzset();
            const ClockReading utc = clock.now();
            setenv("TZ", "XYZ-14", 1);
            tzset();
            const ClockReading ahead = clock.now();
            if (utc.second != ahead.second) {
                continue;
            }
            return (utc.hour + 14) % 24 == ahead.hour && utc.minute == ahead.minute ? 0 : 1;
        }
        return 2;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace numerov
