#pragma once
// The screen shown on a web page's canvas, with the keys typed on the page.
// The page (web/page.js) keeps the keys in a queue and draws what this
// console hands it; the program runs on the browser's own thread, and
// Asyncify lets it block in a key wait or a pause while the browser goes on.
#include <chrono>
#include <cstdint>
#include <optional>

#include "ports/console.h"
#include "screen/screen_model.h"

namespace numerov {

// The codes the page queues a key as: kind << 24 | value. A typed character
// has kind 0 and its Unicode code point as value; any other key has its
// KeyKind as kind and value 0 (web/keys.js holds the same table). A pasted
// character also carries the pasted mark.
inline constexpr int web_key_character = 0;
inline constexpr std::int32_t web_key_pasted = 1 << 23;
Key key_of_web_code(std::int32_t code);

class WebConsole final : public Console {
public:
    // `screen` must outlive the console.
    explicit WebConsole(const ScreenModel& screen) : m_screen(screen) {}

    // The page shows the screen model itself: the printed text and the
    // answers are on it already.

    // Shows the screen at most every 16 ms and lets the browser run (paint,
    // take keys) as often, so that a long calculation shows its progress.
    void let_events_run() override;

    Key wait_key() override;
    void discard_typed_ahead() override;
    // Any key goes on; pasted text is typed into answers only.
    Key wait_to_go_on() override;
    // Someone reads the page: the report stays until they press a key.
    void failure_report_shown(const std::function<void()>& ask_to_acknowledge) override;
    // The page is told, so that it can keep a picture of the plot.
    void plot_finished(const FinishedPlot& plot) override;

    void beep() override;
    void pause_briefly() override;

private:
    using SteadyClock = std::chrono::steady_clock;
    void present_if_changed();
    std::int32_t wait_code();

    const ScreenModel& m_screen;
    std::optional<std::uint64_t> m_shown_generation;
    SteadyClock::time_point m_last_yield = SteadyClock::now();
};

}  // namespace numerov
