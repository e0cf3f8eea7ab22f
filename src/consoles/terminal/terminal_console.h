#pragma once
// The screen shown in the terminal itself, for a session over SSH or on a
// text console: the text cells as characters in the screen's colours, the
// graphics as one sixel or kitty picture where the terminal shows pictures,
// as block and braille characters where it does not.
#include <memory>
#include <string>

#include "ports/console.h"
#include "screen/screen_model.h"
#include "services/descriptor_quit_watch.h"

namespace numerov {

// Takes over the terminal on standard input and output to show `screen`
// (which must outlive the console). Null, with the reason in `why_not`, when
// they are not a terminal. F12 saves the screen as numerov-YYYYMMDD-HHMMSS.png
// in the current folder, as in the window. The terminal is put back as it was
// when the console is destroyed, and on every signal that ends the program.
// Its waits end when `quit` (which must outlive it) reports a quit.
std::unique_ptr<Console> open_terminal_console(const ScreenModel& screen, DescriptorQuitWatch& quit, std::string& why_not);

}  // namespace numerov
