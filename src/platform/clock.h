#pragma once
// The wall clock: the date and the time of day with hundredths of a second.

namespace numerov {

struct ClockReading {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual ClockReading now() = 0;
};

}  // namespace numerov
