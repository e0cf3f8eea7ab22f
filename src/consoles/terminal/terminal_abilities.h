#pragma once
// What the terminal can show, found by asking it: the primary device
// attributes (whose reply lists 4 when it draws sixels) and the kitty
// graphics query, answered within a short time or taken as absent; with
// them the text area's size in pixels (CSI 14 t) and the largest picture
// the terminal takes (XTSMGRAPHICS). The colour depth comes from the
// environment (COLORTERM, TERM).
//
// A terminal multiplexer (tmux, GNU screen) is asked only what it answers
// itself: its device attributes (which list 4 where it draws sixels itself)
// and the pixel size. The kitty query is an APC string, which both take for
// a title (tmux the pane's, screen its hardstatus); XTSMGRAPHICS is not
// theirs either. Neither is passed through to the terminal outside (tmux's
// passthrough): a picture drawn behind the multiplexer's back is not
// cleared, moved or redrawn with its pane, and is off by default in tmux.
#include <optional>
#include <string_view>

#include "consoles/terminal/terminal_frame.h"

namespace numerov {

class TerminalSession;
class TerminalKeyDecoder;

// How long the terminal has to answer before it is taken to have no pictures.
inline constexpr int terminal_reply_ms = 300;

// Pictures from the replies to the two queries: the kitty answer names our
// query's id (31) with "OK"; the device attributes list 4 among their
// parameters.
PictureProtocol picture_protocol_of(std::string_view kitty_reply, std::string_view device_attributes);

// The query for the text area's size in pixels (pixel_size_of's reply).
inline constexpr std::string_view pixel_size_query = "\x1b[14t";

// Whether the terminal is a multiplexer's, from TERM (screen..., tmux...)
// and the variables that tmux ($TMUX) and screen ($STY) set in their panes;
// null where a variable is unset.
bool inside_multiplexer(const char* term, const char* tmux, const char* sty);

// The queries sent, ending with the device attributes, which every terminal
// and multiplexer answers, so that their reply marks the end of the answers.
std::string_view abilities_queries(bool multiplexer);

// Asks, and reads the replies through `decoder`, which keeps the keys that
// arrive meanwhile.
TerminalAbilities ask_terminal_abilities(TerminalSession& session, TerminalKeyDecoder& decoder, const char* colorterm,
                                         const char* term, bool multiplexer);

}  // namespace numerov
