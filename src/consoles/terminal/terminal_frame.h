#pragma once
// What the terminal is sent to show the screen: the bytes of one frame,
// worked out from the screen model, the terminal's size and what it can
// show. It keeps what it sent last, so that a frame of characters only
// rewrites the cells that changed.
#include <optional>
#include <string>
#include <vector>

#include "consoles/terminal/terminal_colours.h"
#include "consoles/terminal/terminal_pictures.h"
#include "consoles/terminal/terminal_sizing.h"
#include "screen/screen_model.h"

namespace numerov {

struct TerminalAbilities {
    TerminalColourDepth colours = TerminalColourDepth::Sixteen;
    PictureProtocol pictures = PictureProtocol::None;
    // The text area's size in pixels as the terminal answered CSI 14 t, for
    // when the terminal's size (TIOCGWINSZ) gives none; 0 without an answer.
    int reported_width_px = 0;
    int reported_height_px = 0;
    // The largest picture the terminal takes, as it answered XTSMGRAPHICS.
    PixelSize graphic_limit = default_graphic_limit;
};

class TerminalFrame {
public:
    explicit TerminalFrame(TerminalAbilities abilities) : m_abilities(abilities) {}

    // The bytes that bring the terminal from the last frame to this screen.
    std::string update(const ScreenModel& screen, const TerminalSize& size);
    // Whether the program waits for a key after the density plot: a terminal
    // of fewer rows than the screen then shows its last rows
    // (terminal_sizing.h).
    void set_waiting_after_plot(bool waiting) { m_waiting_after_plot = waiting; }

    // The next update redraws everything (after a resize, a suspend, ...).
    void forget() { m_shown.clear(); m_shown_size = {}; }

    // Where the picture goes at this size; none when characters are shown
    // (no pictures, or pixels that give none: terminal_sizing.h).
    std::optional<PicturePlacement> picture_placement(const TerminalSize& size) const;

private:
    struct ShownCell {
        char32_t character = 0;
        Rgb foreground;
        Rgb background;
        friend bool operator==(const ShownCell&, const ShownCell&) = default;
    };

    std::string characters(const ScreenModel& screen, const TerminalSize& size, bool redraw);
    std::string picture(const ScreenModel& screen, const PicturePlacement& placement);

    TerminalAbilities m_abilities;
    std::vector<ShownCell> m_shown;  // empty: nothing shown yet
    TerminalSize m_shown_size;
    int m_shown_first_row = 1;  // the screen row on the terminal's first row
    bool m_waiting_after_plot = false;
};

}  // namespace numerov
