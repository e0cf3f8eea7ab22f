/*
 * Connects the program's blocking console calls to a page that runs on the same browser thread.
 * Keys come out of the page's queue as packed integers and are decoded into Key values; the screen
 * goes the other way, as pixels and a palette, when its generation has changed. Waits and pauses
 * show the screen before they give the browser its turn, and note the time afterwards so that
 * let_events_run does not yield again too soon.
 */
#include "consoles/web/web_console.h"

#include <emscripten.h>

#include <array>

#include "consoles/typed_character.h"

namespace numerov {

namespace {

// The page's side of the console (web/page.js, handed to the module as
// Module.page).
EM_JS(int, page_take_key, (), { return Module.page.takeKey(); });
EM_JS(void, page_drop_keys, (), { Module.page.dropKeys(); });
// Resolves when a key arrives, or after `timeout_ms` at the latest; the
// program sleeps meanwhile (no timer runs while nothing happens).
EM_ASYNC_JS(void, page_wait_for_key, (int timeout_ms), { await Module.page.waitForKey(timeout_ms); });
// Both arrays are views into the program's memory, not copies, and the palette is a local of the
// caller, so they hold good only during this call. Pixels take one byte each; the palette is 16
// colours of 3 bytes.
EM_JS(void, page_show, (const std::uint8_t* pixels, const std::uint8_t* palette),
      { Module.page.show(HEAPU8.subarray(pixels, pixels + 640 * 200), HEAPU8.subarray(palette, palette + 48)); });
EM_JS(void, page_beep, (), { Module.page.beep(); });
EM_JS(void, page_plot_finished, (int kind, int calculation, double zoom_factor),
      { Module.page.plotFinished(kind == 0 ? 'radial' : 'density', calculation, zoom_factor); });
EM_JS(void, page_acknowledgement_awaited, (int awaited), { Module.page.acknowledgementAwaited(!!awaited); });

constexpr auto frame_interval = std::chrono::milliseconds(16);
// A key wait wakes this often even without a key; nothing needs it, it only
// keeps a lost wake-up from hanging the page.
constexpr int key_wait_timeout_ms = 1000;
constexpr int brief_pause_ms = 300;

// The kinds' numbers are part of the page's table.
static_assert(static_cast<int>(KeyKind::Character) == 0 && static_cast<int>(KeyKind::Enter) == 1 &&
              static_cast<int>(KeyKind::Insert) == 9 && static_cast<int>(KeyKind::CtrlC) == 10 &&
              static_cast<int>(KeyKind::CtrlBreak) == 11 && static_cast<int>(KeyKind::Function) == 12 &&
              static_cast<int>(KeyKind::Unmappable) == 13);

}  // namespace

Key key_of_web_code(std::int32_t code) {
    const int kind = code >> 24;
    // The mask keeps bits 0 to 22, dropping the kind and the pasted mark: a pasted 'A' is
    // 0x800041, which gives kind 0 and value 0x41.
    const auto value = static_cast<char32_t>(code & (web_key_pasted - 1));
    if (kind == web_key_character) return key_of_typed_character(value);
    // Checked before the cast below, so that a number outside the enumeration never becomes a
    // KeyKind.
    if (kind < 0 || kind > static_cast<int>(KeyKind::Unmappable)) return {KeyKind::Unmappable, 0};
    return {static_cast<KeyKind>(kind), 0};
}

void WebConsole::present_if_changed() {
    // The shown generation starts out empty, which equals no number, so the first call always
    // draws.
    if (m_shown_generation == m_screen.generation()) return;
    std::array<std::uint8_t, 48> palette{};
    for (std::size_t i = 0; i < 16; ++i) {
        palette[3 * i] = m_screen.palette()[i].red;
        palette[3 * i + 1] = m_screen.palette()[i].green;
        palette[3 * i + 2] = m_screen.palette()[i].blue;
    }
    page_show(m_screen.pixels().data(), palette.data());
    m_shown_generation = m_screen.generation();
}

void WebConsole::let_events_run() {
    const auto now = SteadyClock::now();
    if (now - m_last_yield < frame_interval) return;
    present_if_changed();
    emscripten_sleep(0);
    // Read again after the sleep, so that time spent in the browser does not count towards the
    // next interval.
    m_last_yield = SteadyClock::now();
}

std::int32_t WebConsole::wait_code() {
    for (;;) {
        present_if_changed();
        // A negative code means that the queue is empty. The wait's end does not prove that a key
        // came, since it may have timed out, so the loop asks again.
        if (const std::int32_t code = page_take_key(); code >= 0) return code;
        page_wait_for_key(key_wait_timeout_ms);
        m_last_yield = SteadyClock::now();
    }
}

Key WebConsole::wait_key() { return key_of_web_code(wait_code()); }

Key WebConsole::wait_to_go_on() {
    for (;;) {
        // Pasted characters are taken off the queue and dropped here, not left for the next
        // wait_key.
        if (const std::int32_t code = wait_code(); (code & web_key_pasted) == 0) return key_of_web_code(code);
    }
}

void WebConsole::discard_typed_ahead() { page_drop_keys(); }

void WebConsole::failure_report_shown(const std::function<void()>& ask_to_acknowledge) {
    page_acknowledgement_awaited(1);
    ask_to_acknowledge();
    page_acknowledgement_awaited(0);
}

void WebConsole::plot_finished(const FinishedPlot& plot) {
    // The page must have the finished plot before it is told of it, or its picture could lack the
    // last changes.
    present_if_changed();
    page_plot_finished(plot.kind == PlotKind::Radial ? 0 : 1, plot.calculation, static_cast<double>(plot.zoom_factor));
}

void WebConsole::beep() { page_beep(); }

void WebConsole::pause_briefly() {
    present_if_changed();
    emscripten_sleep(brief_pause_ms);
    m_last_yield = SteadyClock::now();
}

}  // namespace numerov
