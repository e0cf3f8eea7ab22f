#pragma once

namespace numerov {

// One reading of the wall clock: the date and the time of day with hundredths
// of a second.
struct ClockReading {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

}  // namespace numerov
