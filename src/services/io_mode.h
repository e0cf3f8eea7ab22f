#pragma once
// Whether standard input and output are redirected. Either one makes the
// program talk through the text stream instead of the window.
#include <string_view>

namespace numerov {

struct IoMode {
    bool input_redirected = false;
    bool output_redirected = false;
    bool stream() const { return input_redirected || output_redirected; }
};

// Input counts as redirected when it is a pipe, a socket or a regular file;
// output when it is a pipe or a regular file. A terminal or a character
// device such as the null device is not a redirection, nor is a socket on
// output (a terminal session reached through a socket still shows a screen).
// A descriptor that cannot be examined (closed) counts as not redirected.
IoMode detect_io_mode(int in_fd = 0, int out_fd = 1);

// Whether TERM (null when unset) names a terminal that can only print lines
// ("dumb": an editor's shell buffer, a printing terminal): the program talks
// to it as a text stream.
inline bool dumb_terminal(const char* term) { return term && std::string_view(term) == "dumb"; }

}  // namespace numerov
