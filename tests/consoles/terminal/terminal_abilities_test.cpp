// Pictures are found by the terminal's own answers, never by its name.
#include "consoles/terminal/terminal_abilities.h"

#include <gtest/gtest.h>

#include <string_view>

namespace numerov {
namespace {

// The kitty answer and the device attributes go in as raw text, with an empty string for a query
// that got no answer. An OK from kitty wins even when the attributes also list 4, while an error
// from kitty leaves the choice to the attributes.
TEST(TerminalAbilities, PicturesFromTheRepliesToTheQueries) {
    struct Case {
        const char* name;
        std::string_view kitty;
        std::string_view attributes;
        PictureProtocol expected;
    };
    // The 4 must match as a whole parameter: 62;4 ended by c counts, but 62;42 gives None although
    // it contains the digit.
    const Case cases[] = {
        {"xterm -ti vt340 lists 4 (sixel)", "", "\x1b[?63;1;2;4;6;9;15;16;22;28c", PictureProtocol::Sixel},
        {"4 as the last parameter", "", "\x1b[?62;4c", PictureProtocol::Sixel},
        {"plain xterm: no 4", "", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", PictureProtocol::None},
        {"42 is not 4", "", "\x1b[?62;42c", PictureProtocol::None},
        {"tmux", "", "\x1b[?1;2c", PictureProtocol::None},
        {"kitty answers its query", "\x1b_Gi=31;OK\x1b\\", "\x1b[?62;c", PictureProtocol::Kitty},
        {"kitty before sixel", "\x1b_Gi=31;OK\x1b\\", "\x1b[?62;4c", PictureProtocol::Kitty},
        {"a kitty error is no kitty", "\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\", "\x1b[?62c", PictureProtocol::None},
        {"no answer at all", "", "", PictureProtocol::None},
    };
    for (const auto& c : cases) EXPECT_EQ(picture_protocol_of(c.kitty, c.attributes), c.expected) << c.name;
}

// tmux and GNU screen, by TERM or by the variables they set in their panes
// (TERM may be xterm's when a user's configuration says so; $TMUX and $STY
// are gone where the program runs elsewhere, over ssh).
TEST(TerminalAbilities, MultiplexersAreKnownByTermOrTheirVariables) {
    struct Case {
        const char* term;
        const char* tmux;
        const char* sty;
        bool expected;
    };
    const Case cases[] = {
        {"screen", nullptr, nullptr, true},
        {"screen-256color", nullptr, nullptr, true},
        {"screen.xterm-256color", nullptr, nullptr, true},
        {"tmux-256color", nullptr, nullptr, true},
        {"xterm-256color", "/tmp/tmux-0/default,123,0", nullptr, true},
        {"xterm-256color", nullptr, "4242.pts-0.host", true},
        {"xterm-256color", nullptr, nullptr, false},
        {"xterm-256color", "", "", false},
        {"linux", nullptr, nullptr, false},
        {"vt340", nullptr, nullptr, false},
        {"xscreen", nullptr, nullptr, false},
        {nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inside_multiplexer(c.term, c.tmux, c.sty), c.expected)
            << (c.term ? c.term : "no TERM") << ", TMUX " << (c.tmux ? c.tmux : "unset") << ", STY "
            << (c.sty ? c.sty : "unset");
    }
}

// A multiplexer is sent no string (APC, DCS, OSC), which it would take for
// a title or pass on; both query sets end with the device attributes.
TEST(TerminalAbilities, AMultiplexerIsAskedOnlyWhatItAnswers) {
    const std::string_view multiplexer = abilities_queries(true);
    for (const std::string_view introducer : {"\x1b_", "\x1bP", "\x1b]", "\x1b^", "\x1b[?2;"}) {
        EXPECT_EQ(multiplexer.find(introducer), std::string_view::npos) << testing::PrintToString(introducer);
    }
    EXPECT_TRUE(multiplexer.ends_with("\x1b[c"));
    const std::string_view direct = abilities_queries(false);
    EXPECT_TRUE(direct.starts_with("\x1b_Gi=31,")) << "the kitty query first";
    EXPECT_TRUE(direct.ends_with("\x1b[c"));
}

// The reply to CSI 14 t gives height before width.
TEST(TerminalAbilities, PixelSizeFromTheWindowReport) {
    struct Case {
        std::string_view reply;
        std::optional<PixelSize> expected;
    };
    // Unequal numbers expose swapped axes: 4;1;2 must become width 2, height 1. A missing, empty,
    // zero or malformed number gives no size at all instead of a partial one.
    const Case cases[] = {
        {"\x1b[4;400;640t", PixelSize{640, 400}},
        {"\x1b[4;1;2t", PixelSize{2, 1}},
        {"\x1b[4;0;0t", std::nullopt},       // a terminal that does not know
        {"\x1b[4;400t", std::nullopt},       // one number only
        {"\x1b[8;25;80t", std::nullopt},     // the size in characters
        {"\x1b[4;4x0;640t", std::nullopt},
        {"\x1b[4;400;640c", std::nullopt},
        {"\x1b[4;;640t", std::nullopt},
    };
    // PrintToString shows the ESC byte in escaped form, so a failure message does not send a live
    // sequence to the terminal.
    for (const auto& c : cases) EXPECT_EQ(pixel_size_of(c.reply), c.expected) << testing::PrintToString(c.reply);
}

}  // namespace
}  // namespace numerov
