// Printed items on a channel with a line width (the screen) and on one
// without (the results file): the fit rule, the print zones, the template.
#include "output/printing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace numerov {
namespace {

// A channel that keeps a transcript: the characters written, "<end>" for a
// line end and "<width end>" for a line end that only the width asks for.
// With a width, the position counts characters on the row and a character
// after a full row starts the next one (as the screen does); without one,
// it counts characters of code 32 or above since the last carriage return
// (as the results file does).
class TranscriptChannel final : public OutputChannel {
public:
    explicit TranscriptChannel(std::optional<int> width) : m_width(width) {}

    int position() const override { return m_position; }
    std::optional<int> line_width() const override { return m_width; }
    void write(std::string_view cp437) override {
        for (char c : cp437) {
            if (m_width && m_position == *m_width) m_position = 0;  // wraps to the next row
            m_transcript += c;
            if (c == '\r') {
                m_position = 0;
            } else if (static_cast<unsigned char>(c) >= 32) {
                ++m_position;
            }
        }
    }
    void line_end() override {
        m_transcript += "<end>";
        if (m_width) {
            m_position = 0;
        } else {
            write("\r\n");
        }
    }
    void width_line_end() override {
        EXPECT_TRUE(m_width.has_value()) << "a width line end on a channel without a width";
        m_transcript += "<width end>";
        m_position = 0;
    }

    // Moves to `position` with filler characters, as earlier items would.
    void advance_to(int position) {
        write(std::string(static_cast<std::size_t>(position - m_position), '#'));
        m_transcript.clear();
    }

    const std::string& transcript() const { return m_transcript; }

private:
    std::optional<int> m_width;
    int m_position = 0;
    std::string m_transcript;
};

TranscriptChannel screen() { return TranscriptChannel(80); }
TranscriptChannel results_file() { return TranscriptChannel(std::nullopt); }

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

TEST(PrintText, FitsInTheRoomLeft) {
    auto channel = screen();
    channel.advance_to(70);
    print_text(channel, "0123456789");  // exactly the 10 columns left
    EXPECT_EQ(channel.transcript(), "0123456789");
    EXPECT_EQ(channel.position(), 80);
}

TEST(PrintText, ItemThatDoesNotFitStartsOnTheNextRow) {
    auto channel = screen();
    channel.advance_to(71);
    print_text(channel, "0123456789");
    EXPECT_EQ(channel.transcript(), "<width end>0123456789");
    EXPECT_EQ(channel.position(), 10);
}

TEST(PrintText, FullRowMovesEveryItem) {
    auto channel = screen();
    channel.advance_to(80);
    print_text(channel, "x");
    EXPECT_EQ(channel.transcript(), "<width end>x");
}

// An item at the left edge is never moved, however long: it runs on into
// the next row by itself.
TEST(PrintText, ItemAtTheLeftEdgeIsNeverMoved) {
    auto channel = screen();
    const std::string long_item(100, 'a');
    print_text(channel, long_item);
    EXPECT_EQ(channel.transcript(), long_item);
    EXPECT_EQ(channel.position(), 20);
}

TEST(PrintText, EmptyTextNeverMoves) {
    auto channel = screen();
    channel.advance_to(80);
    print_text(channel, "");
    EXPECT_EQ(channel.transcript(), "");
}

TEST(PrintText, ResultsFileHasNoFitRule) {
    auto channel = results_file();
    channel.advance_to(75);
    print_text(channel, "0123456789");
    EXPECT_EQ(channel.transcript(), "0123456789");
    EXPECT_EQ(channel.position(), 85);
}

// The trailing blank belongs to the item and counts for the fit.
TEST(PrintNumber, TrailingBlankCountsForTheFit) {
    auto fits = screen();
    fits.advance_to(71);
    print_number(fits, 1234567.0F);  // " 1234567 ": 9 characters
    EXPECT_EQ(fits.transcript(), " 1234567 ");

    auto moved = screen();
    moved.advance_to(72);
    print_number(moved, 1234567.0F);
    EXPECT_EQ(moved.transcript(), "<width end> 1234567 ");
}

TEST(PrintNumber, TrailingBlankAlsoBeforeALineEnd) {
    auto channel = results_file();
    print_number(channel, -1.0F);
    end_line(channel);
    EXPECT_EQ(channel.transcript(), "-1 <end>\r\n");
}

TEST(PrintNumber, ItemsFollowWithoutSeparation) {
    auto channel = results_file();
    print_text(channel, "L=");
    print_number(channel, 0.0F);
    print_number(channel, 0.5F);
    print_text(channel, "x");
    EXPECT_EQ(channel.transcript(), "L= 0  .5 x");
}

TEST(NextZone, ScreenWritesBlanksWhenTheRowHasRoom) {
    const struct {
        int position;
        const char* note;
        int blanks;
    } cases[] = {
        {0, "a full zone from the left edge", 14},
        {10, "to 14", 4},
        {14, "a full zone from a zone start", 14},
        {42, "to 56: room 38 >= 14 + 14", 14},
        {52, "to 56: room 28 >= 4 + 14", 4},
        {53, "to 56: room 27 >= 3 + 14", 3},
        {55, "to 56: room 25 >= 1 + 14", 1},
    };
    for (const auto& c : cases) {
        auto channel = screen();
        channel.advance_to(c.position);
        next_zone(channel);
        EXPECT_EQ(channel.transcript(), blanks(c.blanks)) << c.note;
        EXPECT_EQ(channel.position(), c.position + c.blanks) << c.note;
    }
}

TEST(NextZone, ScreenWritesALineEndWhenLessThanTheBlanksAndAZoneAreLeft) {
    for (int position : {56, 60, 66, 79, 80}) {
        auto channel = screen();
        channel.advance_to(position);
        next_zone(channel);
        EXPECT_EQ(channel.transcript(), "<width end>") << "position " << position;
        EXPECT_EQ(channel.position(), 0) << "position " << position;
    }
}

// On a row narrower than two zones, the left edge has too little room too:
// then nothing at all is written.
TEST(NextZone, NothingAtTheLeftEdgeOfANarrowRow) {
    TranscriptChannel channel(20);
    next_zone(channel);
    EXPECT_EQ(channel.transcript(), "");
    EXPECT_EQ(channel.position(), 0);
}

TEST(NextZone, ResultsFileAlwaysWritesTheBlanks) {
    const struct {
        int position;
        int blanks;
    } cases[] = {{0, 14}, {10, 4}, {14, 14}, {56, 14}, {66, 4}, {80, 4}, {100, 12}, {139, 1}};
    for (const auto& c : cases) {
        auto channel = results_file();
        channel.advance_to(c.position);
        next_zone(channel);
        EXPECT_EQ(channel.transcript(), blanks(c.blanks)) << "position " << c.position;
    }
}

// "Energia E=" and the number item "-.5 " end exactly at a zone start, so the
// next zone is a full 14 blanks away.
TEST(NextZone, FullZoneAfterAnItemEndingAtAZoneStart) {
    auto channel = results_file();
    print_text(channel, "Energia E=");
    print_number(channel, -0.5F);
    EXPECT_EQ(channel.position(), 14);
    next_zone(channel);
    EXPECT_EQ(channel.transcript(), "Energia E=-.5 " + blanks(14));
    EXPECT_EQ(channel.position(), 28);
}

TEST(NextZone, ZonesCountFromEachLineStartInTheResultsFile) {
    auto channel = results_file();
    print_text(channel, "abc");
    end_line(channel);
    next_zone(channel);
    EXPECT_EQ(channel.transcript(), "abc<end>\r\n" + blanks(14));
}

TEST(EndLine, ScreenLineEnd) {
    auto channel = screen();
    print_text(channel, "abc");
    end_line(channel);
    EXPECT_EQ(channel.transcript(), "abc<end>");
    EXPECT_EQ(channel.position(), 0);
}

// Each value gets the whole template: a blank and the 10-character field,
// with no fit rule and no trailing blank.
TEST(PrintTemplateNumber, TwoValuesOnALine) {
    auto channel = results_file();
    print_template_number(channel, 1.0F);
    print_template_number(channel, -0.0F);
    end_line(channel);
    EXPECT_EQ(channel.transcript(), "  10.00E-01   0.00E+00<end>\r\n");
}

TEST(PrintTemplateNumber, NegativeValuesTakeElevenCharactersToo) {
    auto channel = results_file();
    print_template_number(channel, -0.000123456F);
    EXPECT_EQ(channel.transcript(), " -12.35E-05");
    EXPECT_EQ(channel.position(), 11);
}

TEST(PrintTemplateNumber, NoFitRuleEvenOnAChannelWithAWidth) {
    auto channel = screen();
    channel.advance_to(75);
    print_template_number(channel, 1.5F);
    EXPECT_EQ(channel.transcript(), "  15.00E-01");
}

}  // namespace
}  // namespace numerov
