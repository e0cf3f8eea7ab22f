#pragma once
// The system's wall clock in local time.
#include "ports/clock.h"

namespace numerov {

class SystemClock final : public Clock {
public:
    ClockReading now() override;
};

}  // namespace numerov
