#pragma once
// The whole run: start-up, the parameter dialogue, the calculations and their
// plots, the results file, and the end. Returns the exit status.
#include "dialogue/dialogue_texts.h"
#include "ports/clock.h"
#include "ports/console.h"
#include "ports/file_system.h"
#include "screen/screen_model.h"

namespace numerov {

namespace exit_status {
inline constexpr int normal = 0;
inline constexpr int failure = 1;
inline constexpr int hung_up = 129;      // SIGHUP
inline constexpr int interrupted = 130;  // a break, Ctrl+C or SIGINT
inline constexpr int broken_pipe = 141;  // standard output's reader left
inline constexpr int terminated = 143;   // SIGTERM
}  // namespace exit_status

// The exit status of a way out that did not pass through the dialogue.
int exit_status_of(QuitReason reason);

// The dialogue is shown in the language of `texts`.
int run_program(ScreenModel& screen, Console& console, Clock& clock, FileSystem& files,
                const DialogueTexts& texts = spanish_texts());

}  // namespace numerov
