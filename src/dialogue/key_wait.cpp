#include "dialogue/key_wait.h"

#include "core/break_request.h"
#include "core/fault.h"

namespace numerov {

void wait_for_key(Console& console) {
    for (;;) {
        const Key key = console.wait_key();
        switch (key.kind) {
        case KeyKind::CtrlC:
        case KeyKind::CtrlBreak:
            throw BreakRequest{};
        case KeyKind::EndOfInput:
            throw Fault(message::input_past_end);
        case KeyKind::Enter:
            return;
        default:
            if (!console.is_stream()) return;
        }
    }
}

}  // namespace numerov
