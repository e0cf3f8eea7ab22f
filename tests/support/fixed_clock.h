#pragma once

#include "ports/clock.h"

namespace numerov::testing {

// A clock that always reads the same moment.
class FixedClock final : public Clock {
public:
    explicit FixedClock(ClockReading reading = {2004, 3, 2, 9, 5, 7, 60}) : m_reading(reading) {}
    ClockReading now() override { return m_reading; }

private:
    ClockReading m_reading;
};

}  // namespace numerov::testing
