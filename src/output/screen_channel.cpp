/*
 * Puts printed text and line ends into the screen model first, then into the transcript if the
 * console has one, and lets the console run its events last.
 */
#include "output/screen_channel.h"

namespace numerov {

void ScreenChannel::write(std::string_view cp437) {
    write_without_events(cp437);
    m_console.let_events_run();
}

void ScreenChannel::write_without_events(std::string_view cp437) {
    m_screen.put_text(cp437);
    if (Transcript* transcript = m_console.transcript()) transcript->text_printed(cp437);
}

void ScreenChannel::line_end() {
    m_screen.new_line();
    if (Transcript* transcript = m_console.transcript()) transcript->line_end_printed();
    m_console.let_events_run();
}

}  // namespace numerov
