/*
 * Waits for one console event and turns Ctrl-Break and end of input into exceptions; other kinds
 * simply return.
 */
#include "dialogue/key_wait.h"

#include "core/break_request.h"
#include "core/fault.h"

namespace numerov {

void wait_for_key(Console& console) {
    switch (console.wait_to_go_on().kind) {
    case KeyKind::CtrlBreak:
        throw BreakRequest{};
    case KeyKind::EndOfInput:
        throw Fault(message::input_past_end);
    default:
        return;
    }
}

}  // namespace numerov
