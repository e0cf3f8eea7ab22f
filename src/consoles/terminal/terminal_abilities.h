#pragma once
// What the terminal can show, found by asking it: the primary device
// attributes (whose reply lists 4 when it draws sixels) and the kitty
// graphics query, answered within a short time or taken as absent; with
// them the text area's size in pixels (CSI 14 t) and the largest picture
// the terminal takes (XTSMGRAPHICS). The colour depth comes from the
// environment (COLORTERM, TERM).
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

// Asks, and reads the replies through `decoder`, which keeps the keys that
// arrive meanwhile.
TerminalAbilities ask_terminal_abilities(TerminalSession& session, TerminalKeyDecoder& decoder, const char* colorterm,
                                         const char* term);

}  // namespace numerov
