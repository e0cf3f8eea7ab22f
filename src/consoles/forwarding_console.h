#pragma once
// A console in front of another: every operation goes to the one behind it.
// Consoles that add one thing (saving the plots, say) derive from it and
// override only that operation.
#include <functional>

#include "ports/console.h"

namespace numerov {

class ForwardingConsole : public Console {
public:
    // `inner` must outlive this console.
    explicit ForwardingConsole(Console& inner) : m_inner(inner) {}

    Transcript* transcript() override { return m_inner.transcript(); }
    void let_events_run() override { m_inner.let_events_run(); }
    Key wait_key() override { return m_inner.wait_key(); }
    void discard_typed_ahead() override { m_inner.discard_typed_ahead(); }
    bool break_typed_ahead() override { return m_inner.break_typed_ahead(); }
    Key wait_to_go_on() override { return m_inner.wait_to_go_on(); }
    void failure_report_shown(const std::function<void()>& ask_to_acknowledge) override {
        m_inner.failure_report_shown(ask_to_acknowledge);
    }
    void plot_finished(const FinishedPlot& plot) override { m_inner.plot_finished(plot); }
    void key_refused(const Key& key) override { m_inner.key_refused(key); }
    void beep() override { m_inner.beep(); }
    void pause_briefly() override { m_inner.pause_briefly(); }

private:
    Console& m_inner;
};

}  // namespace numerov
