// The bytes terminals send for keys, as xterm's, VTE's, tmux's, rxvt's and
// the Linux console's documentation give them, and the keys they must be;
// the replies terminals give to queries, which must never be keys; and the
// forms of ECMA-48 for the rest: control sequences and strings of any
// length, and a control inside a sequence.
#include "consoles/terminal/terminal_key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace numerov {
namespace {

// Drains the keys that are ready and stops at the first empty answer. The decoder is taken by
// reference and keeps any half-read sequence, so a later call returns just the keys completed
// since this one.
std::vector<Key> keys_of(TerminalKeyDecoder& decoder) {
    std::vector<Key> keys;
    while (auto key = decoder.next_key()) keys.push_back(*key);
    return keys;
}

// Feeds everything first and collects the keys afterwards. The call to quiet() settles an ending
// that could still go on: a lone 0x1b gives no key until then, and \x1b[ becomes Escape followed
// by the character [.
std::vector<Key> decode(const std::string& bytes, bool then_quiet = true) {
    TerminalKeyDecoder decoder;
    // Plain char may be signed, so a byte such as 0xc3 could be negative; the cast hands the
    // decoder its value from 0 to 255.
    for (const char c : bytes) decoder.feed(static_cast<std::uint8_t>(c));
    if (then_quiet) decoder.quiet();
    return keys_of(decoder);
}

Key character(std::uint8_t code) { return {KeyKind::Character, code}; }
Key kind(KeyKind k) { return {k, 0}; }

// The bytes are a std::string and not a C string so that a case can hold a NUL, which has to be
// built with an explicit length because a literal would end at it.
struct SequenceCase {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
};

// Different terminals send different bytes for the same key, and all forms must meet in one Key:
// Home arrives here as \x1b[H, \x1bOH, \x1b[1~ and \x1b[7~. Modifiers are dropped, so \x1b[1;5C is
// plain Right and \x1b[24;2~ is plain F12.
TEST(TerminalKeyDecoder, TheKeysOfTheCommonTerminals) {
    // Function key 0 is the expected result for a complete key sequence with no use here, such as
    // Up or PgUp. It differs from Unmappable, which a refused single byte or a character without a
    // code gives.
    const Key refused = function_key(0);
    const SequenceCase cases[] = {
        {"plain letters", "ab1", {character('a'), character('b'), character('1')}},
        {"Enter as CR", "\r", {kind(KeyKind::Enter)}},
        {"Enter as LF (Ctrl+J)", "\n", {kind(KeyKind::Enter)}},
        {"Backspace as DEL", "\x7f", {kind(KeyKind::Backspace)}},
        {"Backspace as BS", "\x08", {kind(KeyKind::Backspace)}},
        {"Ctrl+C", "\x03", {kind(KeyKind::CtrlC)}},
        {"Tab is refused", "\t", {kind(KeyKind::Unmappable)}},
        {"NUL is refused", std::string(1, '\0'), {kind(KeyKind::Unmappable)}},
        {"e acute in UTF-8 is code 130", "\xc3\xa9", {character(130)}},
        {"n tilde is code 164", "\xc3\xb1", {character(164)}},
        {"the euro sign has no code", "\xe2\x82\xac", {kind(KeyKind::Unmappable)}},
        {"a smiley maps to code 1, which does not print", "\xe2\x98\xba", {kind(KeyKind::Unmappable)}},
        {"an invalid UTF-8 byte", "\xff", {kind(KeyKind::Unmappable)}},
        {"Left, normal mode", "\x1b[D", {kind(KeyKind::Left)}},
        {"Right, normal mode", "\x1b[C", {kind(KeyKind::Right)}},
        {"Left, application mode", "\x1bOD", {kind(KeyKind::Left)}},
        {"Right, application mode", "\x1bOC", {kind(KeyKind::Right)}},
        {"Up and Down are refused", "\x1b[A\x1bOB", {refused, refused}},
        {"Ctrl+Right (xterm modifiers)", "\x1b[1;5C", {kind(KeyKind::Right)}},
        {"Home, xterm", "\x1b[H", {kind(KeyKind::Home)}},
        {"Home, application mode", "\x1bOH", {kind(KeyKind::Home)}},
        {"Home, VT220/tmux/Linux console", "\x1b[1~", {kind(KeyKind::Home)}},
        {"Home, rxvt", "\x1b[7~", {kind(KeyKind::Home)}},
        {"End, xterm", "\x1b[F", {kind(KeyKind::End)}},
        {"End, application mode", "\x1bOF", {kind(KeyKind::End)}},
        {"End, VT220/tmux/Linux console", "\x1b[4~", {kind(KeyKind::End)}},
        {"End, rxvt", "\x1b[8~", {kind(KeyKind::End)}},
        {"Ins", "\x1b[2~", {kind(KeyKind::Insert)}},
        {"Del", "\x1b[3~", {kind(KeyKind::Delete)}},
        {"PgUp is refused", "\x1b[5~", {refused}},
        {"F1-F4, xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS",
         {function_key(1), function_key(2), function_key(3), function_key(4)}},
        {"F1-F4, VT220/rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
         {function_key(1), function_key(2), function_key(3), function_key(4)}},
        {"F1-F5, Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
         {function_key(1), function_key(2), function_key(3), function_key(4), function_key(5)}},
        {"F5-F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {function_key(5), function_key(6), function_key(7), function_key(8), function_key(9),
          function_key(10), function_key(11), function_key(12)}},
        {"Shift+F12 is still F12", "\x1b[24;2~", {function_key(12)}},
        {"Shift+F12, rxvt", "\x1b[24$", {function_key(12)}},
        {"Shift+Ins, rxvt, then a key", "\x1b[2$a", {kind(KeyKind::Insert), character('a')}},
        {"Ctrl+Del, rxvt", "\x1b[3^", {kind(KeyKind::Delete)}},
        {"Ctrl+Shift+Home, rxvt", "\x1b[7@", {kind(KeyKind::Home)}},
        {"Ctrl+Del, xterm", "\x1b[3;5~", {kind(KeyKind::Delete)}},
        {"Esc alone, after the quiet time", "\x1b", {kind(KeyKind::Escape)}},
        {"Esc twice", "\x1b\x1b", {kind(KeyKind::Escape), kind(KeyKind::Escape)}},
        {"Esc then a letter before the quiet time", "\x1bx", {kind(KeyKind::Escape), character('x')}},
        {"Esc then [ typed by hand", "\x1b[", {kind(KeyKind::Escape), character('[')}},
        {"a key after a sequence", "\x1b[Dz", {kind(KeyKind::Left), character('z')}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

// Without quiet() between the pieces the decoder has to hold the first one: it may neither give
// out an early Escape nor lose the bytes already read.
TEST(TerminalKeyDecoder, ASequenceCutBetweenTwoReadsIsFinishedByTheNext) {
    // Every split of these sequences, fed in two pieces without a quiet time
    // in between, gives the same keys as the whole.
    const SequenceCase cases[] = {
        {"Del", "\x1b[3~", {kind(KeyKind::Delete)}},
        {"F12", "\x1b[24~", {function_key(12)}},
        {"Home, application mode", "\x1bOH", {kind(KeyKind::Home)}},
        {"F3, Linux console", "\x1b[[C", {function_key(3)}},
        {"o umlaut", "\xc3\xb6", {character(148)}},
    };
    for (const auto& c : cases) {
        // The cut runs from 1 to one less than the length, so neither piece is empty. For \x1b[3~
        // that means cuts at 1, 2 and 3, the first of which leaves a lone ESC waiting.
        for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
            TerminalKeyDecoder decoder;
            for (const char b : c.bytes.substr(0, cut)) decoder.feed(static_cast<std::uint8_t>(b));
            EXPECT_TRUE(keys_of(decoder).empty()) << c.name << ", cut at " << cut;
            // The pending state is what tells a caller that a quiet time still matters: bytes are
            // held that have not become a key.
            EXPECT_TRUE(decoder.pending()) << c.name << ", cut at " << cut;
            for (const char b : c.bytes.substr(cut)) decoder.feed(static_cast<std::uint8_t>(b));
            EXPECT_EQ(keys_of(decoder), c.keys) << c.name << ", cut at " << cut;
            // Once the last byte is in, nothing may be left over, or a later quiet time would
            // produce a key that was not typed.
            EXPECT_FALSE(decoder.pending());
        }
    }
}

// The same byte is both the Esc key and the start of the sequences, so only the silence after it
// can tell them apart. The decoder has no clock in this test; the caller reports the silence by
// calling quiet().
TEST(TerminalKeyDecoder, EscWaitsForTheQuietTime) {
    TerminalKeyDecoder decoder;
    decoder.feed(0x1b);
    EXPECT_TRUE(keys_of(decoder).empty()) << "Esc could still start a sequence";
    decoder.quiet();
    EXPECT_EQ(keys_of(decoder), std::vector<Key>{kind(KeyKind::Escape)});
    EXPECT_FALSE(decoder.pending());
}

// Keys and replies come out through separate calls. The typed a can therefore be taken first
// although four replies arrived before it, and the replies then follow in their order of arrival,
// byte for byte with their introducers and terminators.
TEST(TerminalKeyDecoder, RepliesToQueriesAreNotKeys) {
    TerminalKeyDecoder decoder;
    // The final a is a literal of its own because a hex escape takes every hex digit that follows:
    // written together, \x07a would be read as one number and not as BEL and a letter.
    const std::string bytes =
        "\x1b[?62;4;22c"            // primary device attributes, with sixel (4)
        "\x1b[4;600;800t"           // window size in pixels
        "\x1b_Gi=31;OK\x1b\\"       // kitty graphics answer
        "\x1b]11;rgb:0000/0000/0000\x07"  // an OSC answer ended by BEL
        "a";
    for (const char c : bytes) decoder.feed(static_cast<std::uint8_t>(c));
    EXPECT_EQ(keys_of(decoder), std::vector<Key>{character('a')});
    EXPECT_EQ(decoder.next_reply(), "\x1b[?62;4;22c");
    EXPECT_EQ(decoder.next_reply(), "\x1b[4;600;800t");
    EXPECT_EQ(decoder.next_reply(), "\x1b_Gi=31;OK\x1b\\");
    EXPECT_EQ(decoder.next_reply(), "\x1b]11;rgb:0000/0000/0000\x07");
    // An empty result marks the end of the replies, and the typed a must not show up among them.
    EXPECT_EQ(decoder.next_reply(), std::nullopt);
}

// The lead byte 0xc3 promises one more byte. When the line goes quiet instead, the half character
// is refused as one key, and the next byte is read from a fresh state.
TEST(TerminalKeyDecoder, AUtf8CharacterCutByTheQuietTimeIsRefused) {
    TerminalKeyDecoder decoder;
    decoder.feed(0xc3);
    decoder.quiet();
    decoder.feed('a');
    EXPECT_EQ(keys_of(decoder), (std::vector<Key>{kind(KeyKind::Unmappable), character('a')}));
}


// What the decoder made of `bytes`, fed in two pieces cut at `cut` (no cut:
// whole), then a quiet line.
struct Decoded {
    // Keys from both pieces and from the final quiet time, in order, so a key given out too early
    // shows up as an extra entry.
    std::vector<Key> keys;
    std::vector<std::string> replies;
};

// Without a cut the minimum below is the whole length: the first loop feeds everything and the
// second has nothing to do.
Decoded decode_all(const std::string& bytes, std::size_t cut = std::string::npos) {
    TerminalKeyDecoder decoder;
    Decoded decoded;
    const std::size_t first = std::min(cut, bytes.size());
    for (std::size_t i = 0; i < first; ++i) decoder.feed(static_cast<std::uint8_t>(bytes[i]));
    // Taking the keys between the pieces imitates a console that acts after each read. No quiet()
    // is called here, since that would break off the sequence being tested.
    for (const Key& key : keys_of(decoder)) decoded.keys.push_back(key);
    for (std::size_t i = first; i < bytes.size(); ++i) decoder.feed(static_cast<std::uint8_t>(bytes[i]));
    // The final quiet time brings out whatever the decoder still holds, so bytes left behind by a
    // badly ended sequence would appear as keys in the result.
    decoder.quiet();
    for (const Key& key : keys_of(decoder)) decoded.keys.push_back(key);
    while (auto reply = decoder.next_reply()) decoded.replies.push_back(*reply);
    return decoded;
}

struct ReplyCase {
    const char* terminal;
    std::string reply;
};

// The replies as the terminals' documentation (and xterm's ctlseqs) gives
// them: primary device attributes (DA1, ESC [ ? ... c), secondary (DA2,
// ESC [ > ... c), the text area in pixels (CSI 14 t), XTSMGRAPHICS, the
// kitty graphics answer, and other strings.
const ReplyCase terminal_replies[] = {
    {"xterm, DA1 as its default VT420", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
    {"xterm -ti vt340, DA1 with sixels", "\x1b[?63;1;2;4;6;9;15;16;22;28c"},
    {"xterm -ti vt100, DA1", "\x1b[?1;2c"},
    {"xterm, DA2 (VT420, patch 379)", "\x1b[>41;379;0c"},
    {"xterm -ti vt340, DA2", "\x1b[>19;379;0c"},
    {"xterm, CSI 14 t", "\x1b[4;600;800t"},
    {"xterm, XTSMGRAPHICS sixel geometry", "\x1b[?2;0;1000;1000S"},
    {"xterm, XTSMGRAPHICS failure", "\x1b[?2;3;0S"},
    {"xterm, XTSMGRAPHICS colour registers", "\x1b[?1;0;1024S"},
    {"xterm, XTVERSION", "\x1bP>|XTerm(379)\x1b\\"},
    {"xterm, DECRPM of mode 2026", "\x1b[?2026;0$y"},
    {"xterm, DECRPM of the ANSI mode 4", "\x1b[4;2$y"},
    {"VTE, DA1", "\x1b[?65;1;9c"},
    {"VTE, DA2 (0.68)", "\x1b[>65;6800;1c"},
    {"Konsole, DA1 with an empty last parameter", "\x1b[?62;c"},
    {"Konsole, DA2", "\x1b[>0;115;0c"},
    {"foot, DA1 with sixels", "\x1b[?62;4;22c"},
    {"foot, DA2 (1.16.2 as 011602)", "\x1b[>1;011602;0c"},
    {"WezTerm, DA1", "\x1b[?65;4;6;18;22c"},
    {"WezTerm, DA2", "\x1b[>1;277;0c"},
    {"mlterm, DA1", "\x1b[?63;1;2;3;4;7;29c"},
    {"mlterm, DA2", "\x1b[>24;279;0c"},
    {"kitty, DA1", "\x1b[?62;c"},
    {"kitty, DA2", "\x1b[>1;4000;29c"},
    {"kitty, graphics OK", "\x1b_Gi=31;OK\x1b\\"},
    {"kitty, graphics refused", "\x1b_Gi=31;ENOENT:No such image\x1b\\"},
    {"kitty, keyboard flags", "\x1b[?0u"},
    {"tmux, DA1", "\x1b[?1;2c"},
    {"tmux 3.3 with sixels, DA1", "\x1b[?1;2;4c"},
    {"tmux, DA2", "\x1b[>84;0;0c"},
    {"screen, DA1", "\x1b[?1;2c"},
    {"screen, DA2 (4.08.00)", "\x1b[>83;40800;0c"},
    {"Linux console, DA1", "\x1b[?6c"},
    {"an OSC colour ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07"},
    {"an OSC colour ended by ST", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\"},
    {"DA3 as a DCS string", "\x1bP!|00000000\x1b\\"},
};

// Each reply must come back unchanged and the letter after it must stay a key, wherever the reads
// divide the bytes. A leak would show as an Escape or as digits and letters among the keys.
TEST(TerminalKeyDecoder, TheRepliesOfTheCommonTerminalsAreNeverKeys) {
    for (const auto& c : terminal_replies) {
        // Whole, then each cut between two reads; a key typed after it stays a key.
        const std::string bytes = c.reply + "a";
        // A cut of 0 stands for no cut at all. The upper bound is included, so the last run
        // divides the bytes exactly between the reply and the typed letter: for the five bytes of
        // \x1b[?6c the cuts are 1 to 5.
        for (std::size_t cut = 0; cut <= c.reply.size(); ++cut) {
            const Decoded decoded = decode_all(bytes, cut == 0 ? std::string::npos : cut);
            EXPECT_EQ(decoded.keys, std::vector<Key>{character('a')}) << c.terminal << ", cut at " << cut;
            EXPECT_EQ(decoded.replies, std::vector<std::string>{c.reply}) << c.terminal << ", cut at " << cut;
        }
    }
}

// With no gap between the replies, each one has to end at its own final byte or terminator.
// Reading one byte too many would spoil the next reply, and one too few would leave a stray key.
TEST(TerminalKeyDecoder, TheWholeAnswerToTheConsolesQueriesComesOutAsItsReplies) {
    // All at once, as a terminal answers the queries sent together.
    std::string bytes;
    std::vector<std::string> replies;
    for (const auto& c : terminal_replies) {
        bytes += c.reply;
        replies.push_back(c.reply);
    }
    const Decoded decoded = decode_all(bytes);
    EXPECT_TRUE(decoded.keys.empty());
    EXPECT_EQ(decoded.replies, replies);
}

// Length decides what is kept, not where a sequence ends. A sequence too long to keep gives
// neither key nor reply, but its bytes are still consumed up to the final one, so the q after it
// is the first thing typed.
TEST(TerminalKeyDecoder, AnUnknownSequenceOfAnyLengthIsReadWhole) {
    const std::string parameters_40(40, '1');
    const std::string parameters_5000(5000, '9');
    // Thirty times 1; makes 60 bytes; with ESC [ in front and 5C behind, the sequence has 64. It
    // is still recognised as Right by its final letter.
    const std::string many_keys = [] {
        std::string parameters;
        for (int i = 0; i < 30; ++i) parameters += "1;";
        return parameters;
    }();
    // The $ is the delicate byte: it ends rxvt's \x1b[24$ as a key, but after a ; it is an
    // intermediate. In the long ;4$44~q case, taking it as the end would type 4, 4 and ~ before
    // the q.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<Key> keys;
        std::vector<std::string> replies;
    } cases[] = {
        {"a private sequence of 45 bytes", "\x1b[?" + parameters_40 + "xyz" + "q",
         {character('y'), character('z'), character('q')}, {"\x1b[?" + parameters_40 + "x"}},
        {"a private sequence of 5004 bytes is dropped", "\x1b[?" + parameters_5000 + "cq", {character('q')}, {}},
        {"a key form of 5003 bytes is dropped", "\x1b[" + parameters_5000 + "~q", {character('q')}, {}},
        {"past the bytes kept, a ; still makes the $ an intermediate",
         "\x1b[" + parameters_5000 + ";4$44~q", {character('q')}, {}},
        {"a key form of 64 bytes is still its key", "\x1b[" + many_keys + "5C", {kind(KeyKind::Right)}, {}},
        {"intermediates make a reply", "\x1b[1 q", {}, {"\x1b[1 q"}},
        {"several intermediates", "\x1b[?1;2 !\"$p", {}, {"\x1b[?1;2 !\"$p"}},
        {"a parameter after an intermediate breaks the form: dropped to its final byte", "\x1b[1!2yq",
         {character('q')}, {}},
        {"an unknown final letter is a refused key", "\x1b[5Z", {function_key(0)}, {}},
    };
    for (const auto& c : cases) {
        // The cuts are none, after three bytes, in the middle, and two bytes before the end, which
        // in a case ending in one typed q falls just before the final byte. The 3 is spelled as a
        // size_t because the elements of the braced list must share one type.
        for (const std::size_t cut : {std::string::npos, std::size_t{3}, c.bytes.size() / 2, c.bytes.size() - 2}) {
            const Decoded decoded = decode_all(c.bytes, cut);
            EXPECT_EQ(decoded.keys, c.keys) << c.name << ", cut at " << cut;
            EXPECT_EQ(decoded.replies, c.replies) << c.name << ", cut at " << cut;
        }
    }
}

// The broken sequence vanishes without a trace: \x1b[1 followed by CR gives Enter alone, not
// Escape, [ and 1 before it. The byte that broke it is then handled as if it had come by itself.
TEST(TerminalKeyDecoder, AControlInsideASequenceEndsItAndIsExecuted) {
    const SequenceCase cases[] = {
        {"Enter after ESC [ 1", "\x1b[1\r", {kind(KeyKind::Enter)}},
        {"Enter after ESC [", "\x1b[\r", {kind(KeyKind::Enter)}},
        {"Ctrl+C inside a reply", "\x1b[?64;1\x03", {kind(KeyKind::CtrlC)}},
        {"Enter after ESC O", "\x1bO\r", {kind(KeyKind::Enter)}},
        {"Enter after the Linux console's ESC [ [", "\x1b[[\n", {kind(KeyKind::Enter)}},
        {"Tab is refused as ever", "\x1b[2\t", {kind(KeyKind::Unmappable)}},
        {"a new ESC starts the next sequence", "\x1b[1\x1b[D", {kind(KeyKind::Left)}},
        {"DEL is read as typed", "\x1b[1\x7f", {kind(KeyKind::Backspace)}},
        {"a UTF-8 character is read as typed", "\x1b[1\xc3\xa9", {character(130)}},
        {"the rest after the control is typed", "\x1b[1\rab", {kind(KeyKind::Enter), character('a'), character('b')}},
    };
    for (const auto& c : cases) {
        // The bytes are fed here directly because decode() calls quiet() by default, which could
        // hide a key that came out only after the silence.
        TerminalKeyDecoder decoder;
        for (const char b : c.bytes) decoder.feed(static_cast<std::uint8_t>(b));
        // The keys are there before any quiet time.
        EXPECT_EQ(keys_of(decoder), c.keys) << c.name;
        EXPECT_FALSE(decoder.pending()) << c.name;
        // The cut-off \x1b[?64;1 must not be passed on as a reply, since a caller would take it
        // for a complete answer.
        EXPECT_EQ(decoder.next_reply(), std::nullopt) << c.name;
    }
}

// Strings end at their terminator and nowhere else. A DCS with 4000 bytes of text is returned as a
// reply, while those with 5000 are read to the end and dropped; in both cases the text never
// reaches the keys.
TEST(TerminalKeyDecoder, AStringOfAnyLengthIsReadWhole) {
    const std::string long_text(5000, 'x');
    const std::string text_4000(4000, 'y');
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> replies;
    } cases[] = {
        {"an OSC of 5007 bytes ended by BEL", "\x1b]0;" + long_text + "\x07", {}},
        {"an OSC of 5008 bytes ended by ST", "\x1b]0;" + long_text + "\x1b\\", {}},
        {"a DCS of 5004 bytes", "\x1bP" + long_text + "\x1b\\", {}},
        {"an APC of 5004 bytes", "\x1b_" + long_text + "\x1b\\", {}},
        {"a PM of 5004 bytes", "\x1b^" + long_text + "\x1b\\", {}},
        {"a SOS of 5004 bytes", "\x1bX" + long_text + "\x1b\\", {}},
        {"a DCS of 4004 bytes is a reply", "\x1bP" + text_4000 + "\x1b\\", {"\x1bP" + text_4000 + "\x1b\\"}},
        {"controls and ESC inside a string are its own", "\x1b_G\r\n\x03\x1bx\x1b\x1b\\",
         {"\x1b_G\r\n\x03\x1bx\x1b\x1b\\"}},
        {"BEL inside a DCS is its own", "\x1bPa\x07b\x1b\\", {"\x1bPa\x07b\x1b\\"}},
    };
    for (const auto& c : cases) {
        // Ordinary letters follow the terminator directly. A string ended too early would add keys
        // before the p, and one ended too late would swallow the first letters.
        const std::string bytes = c.bytes + "psi.txt";
        const std::vector<Key> typed = {character('p'), character('s'), character('i'), character('.'),
                                        character('t'), character('x'), character('t')};
        // Short strings are cut at every position. Long ones are cut at every 97th byte, which
        // makes about 52 runs for 5004 bytes instead of thousands. The run with cut 0 feeds the
        // bytes whole.
        for (std::size_t cut = 0; cut < c.bytes.size(); cut += c.bytes.size() > 100 ? 97 : 1) {
            const Decoded decoded = decode_all(bytes, cut == 0 ? std::string::npos : cut);
            EXPECT_EQ(decoded.keys, typed) << c.name << ", cut at " << cut;
            EXPECT_EQ(decoded.replies, c.replies) << c.name << ", cut at " << cut;
        }
    }
}

// What silence does depends on what was being read. A short start such as \x1b[1 is given back as
// the keys Escape, [ and 1, since a person may have typed it; an unfinished string or an overlong
// sequence is thrown away.
TEST(TerminalKeyDecoder, TheQuietTimeInsideASequence) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<Key> keys;
    } cases[] = {
        // A person's Esc then keys, faster than the quiet time.
        {"Esc then [1 typed", "\x1b[1", {kind(KeyKind::Escape), character('['), character('1')}},
        {"Esc then O typed", "\x1bO", {kind(KeyKind::Escape), character('O')}},
        {"Esc then [[ typed", "\x1b[[", {kind(KeyKind::Escape), character('['), character('[')}},
        // A string cut off: not typed.
        {"an unfinished string", "\x1b]11;rgb:00", {}},
        {"an unfinished string after its ESC", "\x1b_Gi=31;OK\x1b", {}},
        // Longer than a sequence is kept: dropped.
        {"an unfinished sequence of 5002 bytes", "\x1b[" + std::string(5000, '1'), {}},
    };
    for (const auto& c : cases) {
        TerminalKeyDecoder decoder;
        for (const char b : c.bytes) decoder.feed(static_cast<std::uint8_t>(b));
        // Before the quiet time all of these could still be completed, so no key may come out yet.
        EXPECT_TRUE(keys_of(decoder).empty()) << c.name;
        EXPECT_TRUE(decoder.pending()) << c.name;
        decoder.quiet();
        EXPECT_EQ(keys_of(decoder), c.keys) << c.name;
        EXPECT_FALSE(decoder.pending()) << c.name;
        // An unfinished string is not a reply either, even when only the last byte of its
        // terminator is absent.
        EXPECT_EQ(decoder.next_reply(), std::nullopt) << c.name;
        // The line is read afresh after it.
        decoder.feed('\r');
        // This Enter comes without another quiet time. Were the decoder still inside a string, the
        // CR would be taken as part of its text and no key would appear.
        EXPECT_EQ(keys_of(decoder), std::vector<Key>{kind(KeyKind::Enter)}) << c.name;
    }
}

}  // namespace
}  // namespace numerov
