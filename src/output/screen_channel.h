#pragma once
// The screen as an output channel: characters go into the screen model at its
// text cursor and out through the console (the stream writes them). Line ends
// that only the screen's width asks for stay on the screen.
#include "output/output_channel.h"
#include "ports/console.h"
#include "screen/screen_model.h"

namespace numerov {

class ScreenChannel final : public OutputChannel {
public:
    ScreenChannel(ScreenModel& screen, Console& console) : m_screen(screen), m_console(console) {}

    int position() const override { return m_screen.text_cursor().column - 1; }
    std::optional<int> line_width() const override { return ScreenModel::text_columns; }
    void write(std::string_view cp437) override;
    // Writes text without letting the console answer its events: for the
    // last words while the program is already quitting, when the event
    // check would only report the same quit again.
    void write_without_events(std::string_view cp437);
    void line_end() override;
    void width_line_end() override { m_screen.new_line(); }

    ScreenModel& screen() { return m_screen; }
    Console& console() { return m_console; }

private:
    ScreenModel& m_screen;
    Console& m_console;
};

}  // namespace numerov
