#pragma once
// The wall clock.
#include "core/clock_reading.h"

namespace numerov {

class Clock {
public:
    virtual ~Clock() = default;
    virtual ClockReading now() = 0;
};

}  // namespace numerov
