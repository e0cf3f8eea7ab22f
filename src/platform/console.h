#pragma once
// What the program needs of the place it runs in: keys in, text out, a screen
// to show and a beep. The window and the text stream implement it; tests
// drive the program through a scripted one. The screen model is always kept
// by the program itself; a console only shows it (or not).
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/arithmetic.h"
#include "core/quit_request.h"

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

    // True for the text stream (input or output redirected): no key wait in
    // the failure report, and printed text goes to standard output.
    virtual bool is_stream() const = 0;

    // Printed text, in code page 437, as it is written at the cursor. The
    // screen model has it already; the stream writes it out.
    virtual void write_text(std::string_view cp437) = 0;
    // A line end of the printed text (not the ones the screen's line width adds).
    virtual void write_line_end() = 0;

    // The screen model changed; the console may show it (paced) and answer its
    // events. Cheap enough to call once per progress step.
    virtual void screen_changed() = 0;

    // Waits for the next key, showing the screen first.
    virtual Key wait_key() = 0;
    // The next key if one is waiting, without waiting.
    virtual std::optional<Key> poll_key() = 0;
    // Drops the keys typed ahead.
    virtual void discard_typed_ahead() = 0;

    // A plot is complete (see FinishedPlot). Consoles that keep pictures of
    // the plots take them here; the others need do nothing.
    virtual void plot_finished(const FinishedPlot& plot) { (void)plot; }

    virtual void beep() = 0;
    // Sleeps briefly (the pause before the failure report's key wait).
    virtual void pause_briefly() = 0;
};

}  // namespace numerov
