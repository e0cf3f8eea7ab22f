#pragma once
// A text a user gave (a file or folder name, a word of the command line) as
// it may stand in a message: it can neither break the message's one line nor
// reach the terminal as a control sequence (ESC ]2; would retitle it).
#include <string>
#include <string_view>

namespace numerov {

// Each control character (below 32, and 127) written as \n, \t or \xHH.
std::string printable_text(std::string_view text);

}  // namespace numerov
