#pragma once
// What the terminal is sent to show the screen: the bytes of one frame,
// worked out from the screen model, the terminal's size and what it can
// show. It keeps what it sent last, so that a frame of characters only
// rewrites the cells that changed.
#include <string>
#include <vector>

#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_pictures.h"
#include "screen/screen_model.h"

namespace numerov {

struct TerminalSize {
    int columns = 0;
    int rows = 0;
    int width_px = 0;   // 0 when the terminal does not say
    int height_px = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

struct TerminalAbilities {
    TerminalColourDepth colours = TerminalColourDepth::Sixteen;
    PictureProtocol pictures = PictureProtocol::None;
    // The text area's size in pixels as the terminal answered CSI 14 t, for
    // when the terminal's size (TIOCGWINSZ) gives none; 0 without an answer.
    int reported_width_px = 0;
    int reported_height_px = 0;
};

// The message shown, centred, while the terminal is too small for the text.
std::string too_small_message(const TerminalSize& size);

class TerminalFrame {
public:
    explicit TerminalFrame(TerminalAbilities abilities) : m_abilities(abilities) {}

    // The bytes that bring the terminal from the last frame to this screen.
    std::string update(const ScreenModel& screen, const TerminalSize& size);
    // The next update redraws everything (after a resize, a suspend, ...).
    void forget() { m_shown.clear(); m_shown_size = {}; }

    // Whether pictures are used at this size: a picture needs the terminal's
    // pixel size.
    bool shows_picture(const TerminalSize& size) const {
        return m_abilities.pictures != PictureProtocol::None && size.width_px > 0 && size.height_px > 0;
    }

private:
    struct ShownCell {
        char32_t character = 0;
        Rgb foreground;
        Rgb background;
        friend bool operator==(const ShownCell&, const ShownCell&) = default;
    };

    std::string characters(const ScreenModel& screen, bool redraw);
    std::string picture(const ScreenModel& screen, const TerminalSize& size);

    TerminalAbilities m_abilities;
    std::vector<ShownCell> m_shown;  // empty: nothing shown yet
    TerminalSize m_shown_size;
};

}  // namespace numerov
