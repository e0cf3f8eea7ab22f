#pragma once
// What the program needs of the place it runs in: keys in, text out, a screen
// to show and a beep. The window and the text stream implement it; tests
// drive the program through a scripted one. The screen model is always kept
// by the program itself; a console only shows it (or not).
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/arithmetic.h"
#include "core/quit_request.h"
#include "ports/transcript.h"

namespace numerov {

enum class KeyKind : std::uint8_t {
    Character,   // a typed character; `code` holds its code page 437 code (32 ... 255)
    Enter,
    Backspace,
    Delete,
    Left,
    Right,
    Home,
    End,
    Escape,
    Insert,
    CtrlC,       // break while an answer is edited
    CtrlBreak,
    Function,    // any other key without a character (function keys, Up, Down, ...)
    Unmappable,  // a typed character or control byte with no use here: refused
    EndOfInput,  // the redirected input has ended
};

struct Key {
    KeyKind kind = KeyKind::Unmappable;
    std::uint8_t code = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

enum class PlotKind : std::uint8_t { Radial, Density };

// A plot that is complete on the screen model, just before the dialogue asks
// or waits after it: the calculation it belongs to (1 for the first
// calculation of the run, counting every calculation that reached its plots)
// and, for the radial plot, the zoom factor it was drawn with.
struct FinishedPlot {
    PlotKind kind = PlotKind::Radial;
    int calculation = 0;
    Stored zoom_factor = 1;
};

class Console {
public:
    virtual ~Console() = default;

    // Each operation below says what is happening in the dialogue; a console
    // answers it in its own way, so the dialogue never asks which console it
    // has.

    // The running text of the dialogue, for a console that shows no screen
    // (the stream); null for one that shows the screen model, which holds
    // every printed item already.
    virtual Transcript* transcript() { return nullptr; }

    // Lets the console answer its events and show the screen model if it
    // changed, each at its own pace; raises QuitRequest when a quit is
    // pending (the window was closed, or a quit signal arrived). Called after
    // every printed line, every answer and every plot, and at each progress
    // step, so it must be cheap.
    virtual void let_events_run() = 0;

    // Waits for the next key, showing the screen first.
    virtual Key wait_key() = 0;
    // Drops the keys typed ahead.
    virtual void discard_typed_ahead() = 0;
    // True when a Ctrl+Break is among the keys typed ahead: they are all
    // dropped, the break with them, for the dialogue to report it. Consoles
    // without such a key have none.
    virtual bool break_typed_ahead() { return false; }

    // Waits after a plot until the user goes on, and returns the key that
    // ended the wait. A console with single keys takes any key; the stream,
    // which has none, takes a whole input line and returns its Enter. A
    // break key or the end of the input ends the wait too and is returned
    // as it is, for the dialogue to report.
    virtual Key wait_to_go_on() = 0;

    // The failure report (or the break's) is complete and the program is
    // about to end. `ask_to_acknowledge` is the dialogue's request to
    // acknowledge it: it prints its prompt and waits for a key. A console
    // that someone watches runs it, so that the report stays on show until
    // it was read; the stream, which nobody watches, does not, and its
    // output ends with the report.
    virtual void failure_report_shown(const std::function<void()>& ask_to_acknowledge) = 0;

    // A plot is complete (see FinishedPlot). Consoles that keep pictures of
    // the plots take them here; the others need do nothing.
    virtual void plot_finished(const FinishedPlot& plot) { (void)plot; }

    // The line editor refused `key` (a key without a use, or a character
    // past the answer's limit). The window and the terminal beep; the
    // stream, which cannot, says so on standard error.
    virtual void key_refused(const Key& key) {
        (void)key;
        beep();
    }

    virtual void beep() = 0;
    // Sleeps briefly (the pause before the failure report's key wait).
    virtual void pause_briefly() = 0;
};

}  // namespace numerov
