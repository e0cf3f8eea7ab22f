#pragma once
// The dialogue as a running text, for a console that has no screen to show
// it: the printed items, the line ends and the answers, in order. Only the
// text stream keeps one; the consoles that show the screen model have none.
#include <string_view>

namespace numerov {

class Transcript {
public:
    virtual ~Transcript() = default;

    // Text was printed at the cursor (code page 437); the screen model has it
    // already. Called for every printed item.
    virtual void text_printed(std::string_view cp437) = 0;
    // A line end was printed (not one that only the screen's width adds).
    virtual void line_end_printed() = 0;
    // An answer line was ended with Enter. Called once per answer, before
    // the line editor returns it: the stream prints only the prompt, so it
    // writes the answer and a line end here.
    virtual void answer_entered(std::string_view cp437) = 0;
    // Ctrl+C broke off the answer being typed; `typed_so_far` is its text.
    // Called just before the break is reported, which goes on the same row.
    virtual void answer_broken_off(std::string_view typed_so_far) = 0;
    // A failure report (or the break's, "*Break*") was printed and the
    // program is about to end: the stream says it on standard error as well,
    // for a run whose output nobody reads.
    virtual void failure_reported(std::string_view report) { (void)report; }
    // The progress counter's line (its number and line end) is about to be
    // printed, or has been: a quiet stream leaves out what comes between.
    virtual void progress_line_starts() {}
    virtual void progress_line_ends() {}
};

}  // namespace numerov
