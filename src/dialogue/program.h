#pragma once
// The whole run: start-up, the parameter dialogue, the calculations and their
// plots, the results file, and the end. Returns the exit status.
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "screen/screen_model.h"

namespace numerov {

namespace exit_status {
inline constexpr int normal = 0;
inline constexpr int failure = 1;
inline constexpr int interrupted = 130;  // a break, Ctrl+C or SIGINT
inline constexpr int terminated = 143;   // SIGTERM
}  // namespace exit_status

int run_program(ScreenModel& screen, Console& console, Clock& clock, FileSystem& files);

}  // namespace numerov
