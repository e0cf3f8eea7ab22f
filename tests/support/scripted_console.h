#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/console.h"
#include "screen/screen_model.h"

namespace numerov::testing {

// A console driven by a script of keys, recording what the program writes.
// When the script runs out it reports the end of input, as a redirected
// input would. As a stream it answers the dialogue as the text stream does
// (answers echoed, a line to go on, no acknowledgement of the failure
// report); otherwise as a window does.
class ScriptedConsole final : public Console, public Transcript {
public:
    explicit ScriptedConsole(bool stream = false) : m_stream(stream) {}

    // Queues the characters of `text` as typed keys; '\r' and '\n' become Enter.
    ScriptedConsole& type(std::string_view cp437) {
        for (char c : cp437) {
            if (c == '\r' || c == '\n') {
                queue({KeyKind::Enter, 0});
            } else {
                queue({KeyKind::Character, static_cast<std::uint8_t>(c)});
            }
        }
        return *this;
    }
    // Queues one answer line: the text, then Enter.
    ScriptedConsole& answer(std::string_view cp437) {
        type(cp437);
        return press(KeyKind::Enter);
    }
    ScriptedConsole& press(KeyKind kind, std::uint8_t code = 0) {
        queue({kind, code});
        return *this;
    }
    // The keys queued after this call, up to and including the next
    // Ctrl+Break, count as typed ahead of that break: once the program has
    // taken the keys queued before, the console reports the break typed
    // ahead and drops them, as a window does with its queue.
    ScriptedConsole& typed_ahead_of_a_break() {
        m_break_ahead_at = m_keys_queued;
        return *this;
    }
    // After the queued keys are used up, this quit request is thrown instead
    // of reporting the end of input.
    ScriptedConsole& then_quit(QuitReason reason) {
        m_quit = reason;
        return *this;
    }

    // Keeps a copy of `screen` as it stood at each change and each key read,
    // so that a test can look at it after the program restored the display.
    ScriptedConsole& watch(const ScreenModel& screen) {
        m_watched = &screen;
        return *this;
    }
    const ScreenModel& last_screen() const { return m_last_screen; }

    // Keeps a copy of the watched screen, under `name`, as it stands when the
    // program waits for the next key queued after this call: what a window
    // shows during that wait (an answer's cursor mark included).
    ScriptedConsole& capture(std::string name) {
        m_captures_due[m_keys_queued] = std::move(name);
        return *this;
    }
    // The copy kept under `name`; null when the program never waited there.
    const ScreenModel* captured(const std::string& name) const {
        const auto found = m_captures.find(name);
        return found == m_captures.end() ? nullptr : &found->second;
    }

    // Everything printed is kept, whichever console it plays; the answers
    // only as the stream writes them.
    Transcript* transcript() override { return this; }
    void text_printed(std::string_view cp437) override { m_output += cp437; }
    void line_end_printed() override { m_output += '\n'; }
    void answer_entered(std::string_view cp437) override {
        if (m_stream) {
            text_printed(cp437);
            line_end_printed();
        }
    }
    void answer_broken_off(std::string_view typed_so_far) override {
        if (m_stream) text_printed(typed_so_far);
    }
    void let_events_run() override {
        ++m_event_runs;
        snapshot();
    }
    Key wait_key() override {
        snapshot();
        if (const auto due = m_captures_due.find(m_keys_taken); m_watched && due != m_captures_due.end()) {
            m_captures.insert_or_assign(due->second, *m_watched);
        }
        if (auto key = next()) return *key;
        return {KeyKind::EndOfInput, 0};
    }
    Key wait_to_go_on() override {
        for (;;) {
            const Key key = wait_key();
            const bool ends_wait = !m_stream || key.kind == KeyKind::Enter || key.kind == KeyKind::CtrlBreak ||
                                   key.kind == KeyKind::EndOfInput;
            if (ends_wait) return key;
        }
    }
    void failure_report_shown(const std::function<void()>& ask_to_acknowledge) override {
        if (!m_stream) ask_to_acknowledge();
    }
    void discard_typed_ahead() override { ++m_discards; }
    bool break_typed_ahead() override {
        if (!m_break_ahead_at || m_keys_taken != *m_break_ahead_at) return false;
        m_break_ahead_at.reset();
        while (const auto key = next()) {
            if (key->kind == KeyKind::CtrlBreak) break;
        }
        return true;
    }
    void key_refused(const Key& key) override {
        m_refused.push_back(key);
        beep();
    }
    // Every key the line editor refused, in order.
    const std::vector<Key>& refused() const { return m_refused; }
    void beep() override { ++m_beeps; }
    void pause_briefly() override {}

    // What went to the console's output: printed text with '\n' for line ends.
    const std::string& output() const { return m_output; }
    int beeps() const { return m_beeps; }
    int discards() const { return m_discards; }
    long event_runs() const { return m_event_runs; }
    std::size_t keys_left() const { return m_keys.size(); }

private:
    void queue(Key key) {
        m_keys.push_back(key);
        ++m_keys_queued;
    }
    void snapshot() {
        if (m_watched) m_last_screen = *m_watched;
    }
    std::optional<Key> next() {
        if (m_keys.empty()) {
            if (m_quit) throw QuitRequest{*m_quit};
            return std::nullopt;
        }
        Key key = m_keys.front();
        m_keys.pop_front();
        ++m_keys_taken;
        return key;
    }

    bool m_stream;
    std::deque<Key> m_keys;
    std::optional<QuitReason> m_quit;
    const ScreenModel* m_watched = nullptr;
    ScreenModel m_last_screen;
    std::size_t m_keys_queued = 0;
    std::size_t m_keys_taken = 0;
    std::optional<std::size_t> m_break_ahead_at;
    std::vector<Key> m_refused;
    std::map<std::size_t, std::string> m_captures_due;  // by the index of the key waited for
    std::map<std::string, ScreenModel> m_captures;
    std::string m_output;
    int m_beeps = 0;
    int m_discards = 0;
    long m_event_runs = 0;
};

}  // namespace numerov::testing
