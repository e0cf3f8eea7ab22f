#include "services/system_clock.h"

#include <ctime>

namespace numerov {

ClockReading SystemClock::now() {
    timespec instant {};
    clock_gettime(CLOCK_REALTIME, &instant);
    std::tm local {};
    localtime_r(&instant.tv_sec, &local);
    ClockReading reading;
    reading.year = local.tm_year + 1900;
    reading.month = local.tm_mon + 1;
    reading.day = local.tm_mday;
    reading.hour = local.tm_hour;
    reading.minute = local.tm_min;
    // A leap second reads as the last second of its minute.
    reading.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // Hundredths are truncated, as a clock that ticks in hundredths shows them.
    reading.hundredths = static_cast<int>(instant.tv_nsec / 10'000'000);
    return reading;
}

}  // namespace numerov
