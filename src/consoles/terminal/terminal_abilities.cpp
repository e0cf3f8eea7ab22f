/*
 * Sends the terminal a batch of queries, waits a limited time for the answers and turns them into
 * a TerminalAbilities. The answers pass through the key decoder, which sorts them from keys typed
 * in the meantime. The device attributes are asked last, so their arrival ends the wait; the
 * picture protocol is decided after it, from the replies kept by then.
 */
#include "consoles/terminal/terminal_abilities.h"

#include <chrono>
#include <string>

#include <poll.h>
#include <unistd.h>

#include "consoles/terminal/terminal_key_decoder.h"
#include "consoles/terminal/terminal_session.h"

namespace numerov {
namespace {

// The kitty query: a 1 x 1 picture that is only checked, not shown; the
// pixel size; the graphic limit; then the device attributes.
constexpr std::string_view terminal_queries = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[14t\x1b[?2;1;0S\x1b[c";
// What a multiplexer answers itself (see the header).
constexpr std::string_view multiplexer_queries = "\x1b[14t\x1b[c";

// Compares whole parameters, so a wanted 4 is found in 62;4 but not in 14;40. At the last
// parameter find() gives npos, which min() turns into the size; start then passes the size and the
// loop ends.
bool lists_parameter(std::string_view parameters, std::string_view wanted) {
    std::size_t start = 0;
    while (start <= parameters.size()) {
        const std::size_t end = std::min(parameters.find(';', start), parameters.size());
        if (parameters.substr(start, end - start) == wanted) return true;
        start = end + 1;
    }
    return false;
}

// A variable set to an empty string counts as unset.
bool set(const char* variable) { return variable != nullptr && *variable != '\0'; }

}  // namespace

bool inside_multiplexer(const char* term, const char* tmux, const char* sty) {
    const std::string_view name = term ? term : "";
    return name.starts_with("screen") || name.starts_with("tmux") || set(tmux) || set(sty);
}

std::string_view abilities_queries(bool multiplexer) { return multiplexer ? multiplexer_queries : terminal_queries; }

// Kitty is tried first, so a terminal that answers both ways gets Kitty. Two empty replies give
// None.
PictureProtocol picture_protocol_of(std::string_view kitty_reply, std::string_view device_attributes) {
    if (kitty_reply.starts_with("\x1b_Gi=31;") && kitty_reply.find(";OK") != std::string_view::npos) {
        return PictureProtocol::Kitty;
    }
    // ESC [ ? p1 ; p2 ; ... c
    if (device_attributes.size() > 4 && device_attributes.starts_with("\x1b[?") && device_attributes.ends_with('c')) {
        // Cuts off the three leading bytes and the final c: from the 8 bytes ESC [ ? 6 2 ; 4 c,
        // substr(3, 4) leaves 62;4.
        if (lists_parameter(device_attributes.substr(3, device_attributes.size() - 4), "4")) return PictureProtocol::Sixel;
    }
    return PictureProtocol::None;
}

TerminalAbilities ask_terminal_abilities(TerminalSession& session, TerminalKeyDecoder& decoder, const char* colorterm,
                                         const char* term, bool multiplexer) {
    TerminalAbilities abilities;
    abilities.colours = colour_depth_of(colorterm, term);
    session.write(abilities_queries(multiplexer));

    // The replies come through the console's own decoder, so that keys typed
    // meanwhile (or piped in ahead) stay queued for the dialogue.
    std::string kitty_reply, device_attributes;
    // One deadline for the whole exchange, so keys that keep arriving cannot prolong the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(terminal_reply_ms);
    while (device_attributes.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Must come before poll(), which would take a negative time as no limit.
        if (left.count() <= 0) break;
        pollfd ready{session.input_fd(), POLLIN, 0};
        // A signal can also end poll() early; going round again lets the deadline decide.
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        unsigned char bytes[256];
        const ssize_t got = ::read(session.input_fd(), bytes, sizeof bytes);
        if (got <= 0) continue;
        for (ssize_t i = 0; i < got; ++i) decoder.feed(bytes[i]);
        while (const auto reply = decoder.next_reply()) {
            if (reply->starts_with("\x1b_G")) kitty_reply = *reply;
            if (reply->starts_with("\x1b[?") && reply->ends_with('c')) device_attributes = *reply;
            if (const auto pixels = pixel_size_of(*reply)) {
                abilities.reported_width_px = pixels->width;
                abilities.reported_height_px = pixels->height;
            }
            if (const auto limit = graphic_limit_of(*reply)) abilities.graphic_limit = *limit;
        }
    }
    abilities.pictures = picture_protocol_of(kitty_reply, device_attributes);
    return abilities;
}

}  // namespace numerov
