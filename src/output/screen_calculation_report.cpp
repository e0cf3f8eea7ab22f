#include "output/screen_calculation_report.h"

#include <array>

#include "output/printing.h"
#include "ports/transcript.h"

namespace numerov {

void ScreenCalculationReport::header_line(std::string_view text) {
    print_text(m_screen, text);
    end_line(m_screen);
}

namespace {

// The number item of a whole number 0 <= i < 10^7: a blank, its digits and a
// blank, exactly as the free number text writes it, without the general
// formatting that the counter would otherwise run hundreds of times.
std::string_view counter_item(int i, std::array<char, 10>& buffer) {
    std::size_t at = buffer.size();
    buffer[--at] = ' ';
    do {
        buffer[--at] = static_cast<char>('0' + i % 10);
        i /= 10;
    } while (i != 0);
    buffer[--at] = ' ';
    return {buffer.data() + at, buffer.size() - at};
}

// Tells the transcript where the counter's line starts and ends, however
// the line is left (a quit may end it halfway).
class ProgressLine {
public:
    explicit ProgressLine(Transcript* transcript) : m_transcript(transcript) {
        if (m_transcript) m_transcript->progress_line_starts();
    }
    ~ProgressLine() {
        if (m_transcript) m_transcript->progress_line_ends();
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

private:
    Transcript* m_transcript;
};

}  // namespace

void ScreenCalculationReport::progress(int i) {
    const ProgressLine line(m_screen.console().transcript());
    m_screen.screen().move_text_cursor(20, 1);
    if (i >= 0 && i < 10'000'000) {
        // At the left edge an item is never moved to a new line, so the
        // channel takes it directly.
        std::array<char, 10> buffer;
        m_screen.write(counter_item(i, buffer));
        m_screen.line_end();
    } else {
        print_number(m_screen, static_cast<Stored>(i));
        end_line(m_screen);
    }
}

}  // namespace numerov
