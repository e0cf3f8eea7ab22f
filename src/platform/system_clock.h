#pragma once
// The system's wall clock in local time.
#include "platform/clock.h"

namespace numerov {

class SystemClock final : public Clock {
public:
    ClockReading now() override;
};

}  // namespace numerov
