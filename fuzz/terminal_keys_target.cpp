// The terminal's key decoder against a reading of the whole input by the
// forms of the terminals (oracle/terminal_key_rules.h): the same keys and
// replies, nothing left pending once the line is quiet, and the same result
// whatever pieces the bytes arrive in. The first byte picks the cuts.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "oracle/terminal_key_rules.h"
#include "consoles/terminal/terminal_key_decoder.h"
#include "report.h"

namespace {

using oracle::TerminalTokens;

void drain(numerov::TerminalKeyDecoder& decoder, TerminalTokens& out) {
    while (const auto key = decoder.next_key()) out.keys.push_back(*key);
    while (const auto reply = decoder.next_reply()) out.replies.push_back(*reply);
}

std::string describe(const TerminalTokens& tokens) {
    std::string text;
    for (const numerov::Key& key : tokens.keys) {
        char item[24];
        std::snprintf(item, sizeof item, "%d/%d ", static_cast<int>(key.kind), key.code);
        text += item;
    }
    text += "| replies:";
    for (const std::string& reply : tokens.replies) text += " \"" + fuzzing::printable(reply) + "\"";
    return text;
}

bool same(const TerminalTokens& a, const TerminalTokens& b) { return a.keys == b.keys && a.replies == b.replies; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned cut_every = 1 + data[0] % 7;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    const TerminalTokens expected = oracle::TerminalModel(input).read();

    // Whole, then quiet.
    numerov::TerminalKeyDecoder whole;
    TerminalTokens got;
    for (const char c : input) whole.feed(static_cast<std::uint8_t>(c));
    whole.quiet();
    drain(whole, got);
    if (whole.pending()) fuzzing::disagreement("terminal keys: pending after quiet", input, "pending", "nothing");
    if (!same(got, expected)) fuzzing::disagreement("terminal keys", input, describe(got), describe(expected));

    // In pieces, the keys taken between them, and a quiet moment at each cut
    // where nothing is pending (a quiet line then changes nothing).
    numerov::TerminalKeyDecoder pieces;
    TerminalTokens got_in_pieces;
    for (std::size_t at = 0; at < input.size(); ++at) {
        pieces.feed(static_cast<std::uint8_t>(input[at]));
        if ((at + 1) % cut_every == 0) {
            drain(pieces, got_in_pieces);
            if (!pieces.pending()) pieces.quiet();
        }
    }
    pieces.quiet();
    drain(pieces, got_in_pieces);
    if (!same(got_in_pieces, expected)) {
        fuzzing::disagreement("terminal keys in pieces", input, describe(got_in_pieces), describe(expected));
    }
    return 0;
}
