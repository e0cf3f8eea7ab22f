// The line editor against the table of editing keys: random keys, the
// answer, the refusals, where the cursor ends and what a break leaves.
// Each input byte is one key: its low four bits choose the kind, a
// Character takes its code from the next byte.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/break_request.h"
#include "core/fault.h"
#include "dialogue/line_editor.h"
#include "ports/null_console.h"
#include "oracle/line_editor_rules.h"
#include "report.h"
#include "screen/screen_model.h"

namespace {

using numerov::Key;
using numerov::KeyKind;
using oracle::EditKey;

// One object plays both the console and its transcript, so the keys handed to the editor and the
// refusals and texts it reports end up in one place to compare with the model.
class KeysConsole final : public numerov::NullConsole, public numerov::Transcript {
public:
    std::deque<Key> keys;
    int refusals = 0;
    std::optional<std::string> entered;
    // Stays empty until a broken-off text is reported, which keeps "nothing reported" apart from
    // "an empty text reported".
    std::optional<std::string> broken_off;

    numerov::Transcript* transcript() override { return this; }
    void text_printed(std::string_view) override {}
    void line_end_printed() override {}
    void answer_entered(std::string_view text) override { entered = std::string(text); }
    void answer_broken_off(std::string_view text) override { broken_off = std::string(text); }
    Key wait_key() override {
        // With the queue used up, every further call gives the end of input, so a line without
        // Enter or a break cannot keep the editor waiting.
        if (keys.empty()) return {KeyKind::EndOfInput, 0};
        const Key key = keys.front();
        keys.pop_front();
        return key;
    }
    Key wait_to_go_on() override { return wait_key(); }
    void key_refused(const Key&) override { ++refusals; }
};

struct Mapping {
    KeyKind kind;
    EditKey model;
};
// Sixteen entries, one for each value of the low four bits, so the masked index is always in
// range. Characters take four of them, which lets lines grow; Enter has no entry because the high
// bits choose it.
constexpr Mapping mappings[] = {
    {KeyKind::Character, EditKey::Character}, {KeyKind::Character, EditKey::Character},
    {KeyKind::Character, EditKey::Character}, {KeyKind::Character, EditKey::Character},
    {KeyKind::Backspace, EditKey::Backspace}, {KeyKind::Delete, EditKey::Delete},
    {KeyKind::Left, EditKey::Left},           {KeyKind::Right, EditKey::Right},
    {KeyKind::Home, EditKey::Home},           {KeyKind::End, EditKey::End},
    {KeyKind::Escape, EditKey::Escape},       {KeyKind::Insert, EditKey::Insert},
    {KeyKind::Function, EditKey::Refused},    {KeyKind::Unmappable, EditKey::Refused},
    {KeyKind::CtrlC, EditKey::CtrlC},         {KeyKind::CtrlBreak, EditKey::CtrlBreak},
};

std::string describe(std::string_view text, std::size_t cursor_row, std::size_t cursor_column, int refusals) {
    char tail[96];
    std::snprintf(tail, sizeof tail, "\" cursor %zu,%zu refusals %d", cursor_row, cursor_column, refusals);
    return "\"" + fuzzing::printable(text) + tail;
}

}  // namespace

// Queues the keys while pressing them on the model, then lets the editor read the whole queue, and
// compares how both ended, their texts, refusals and cursors.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    KeysConsole console;
    oracle::LineModel model;
    // The keys up to the first Enter or break go to the editor; the model
    // says where the line ends.
    enum class End { Ended, Broken, Input } end = End::Input;
    // Both breaks end as Broken, but a broken-off text in the transcript is accepted after Ctrl-C
    // alone.
    bool ctrl_c = false;
    for (std::size_t at = 0; at < size && end == End::Input; ++at) {
        const Mapping mapping = mappings[data[at] & 0x0F];
        std::uint8_t code = 0;
        if (mapping.kind == KeyKind::Character) {
            // 32 ... 255; a byte with the high bit picks Enter instead.
            if ((data[at] & 0xF0) == 0xF0) {
                // Reached by 0xF0 to 0xF3 only: 0xF2 is Enter, while 0xF4 is still a Backspace.
                console.keys.push_back({KeyKind::Enter, 0});
                end = model.press(EditKey::Enter) == oracle::LineModel::Outcome::Ended ? End::Ended : end;
                continue;
            }
            // The next byte is consumed here, so it is not read as a key too. Byte 65 gives 97,
            // byte 224 wraps to 32, and a missing byte counts as 0 and gives a blank.
            code = static_cast<std::uint8_t>(32 + (at + 1 < size ? data[++at] : 0) % 224);
        }
        console.keys.push_back({mapping.kind, code});
        const auto outcome = model.press(mapping.model, code);
        if (outcome == oracle::LineModel::Outcome::Broken) {
            end = End::Broken;
            ctrl_c = mapping.kind == KeyKind::CtrlC;
        }
    }

    numerov::ScreenModel screen;
    screen.open_graphics_screen();
    numerov::LineEditor editor(screen, console);
    // A fault leaves this at Input, the same value the model's side keeps when no Enter or break
    // came.
    End got = End::Input;
    std::string answer;
    try {
        answer = editor.read_line();
        got = End::Ended;
    } catch (const numerov::BreakRequest&) {
        got = End::Broken;
    } catch (const numerov::Fault& fault) {
        if (fault.report_message() != numerov::message::input_past_end) {
            fuzzing::disagreement("line editor fault", input, fault.report_message(), "Input past end of file");
        }
    }
    // Text index to 1-based screen cell, for a line that starts at the top left of 80 columns:
    // index 79 is row 1, column 80, and index 80 is row 2, column 1.
    const auto cell_row = [](std::size_t index) { return 1 + index / 80; };
    const auto cell_column = [](std::size_t index) { return 1 + index % 80; };
    const numerov::TextCursor cursor = screen.text_cursor();
    std::size_t row = cell_row(model.cursor);
    std::size_t column = cell_column(model.cursor);
    // Enter moves the cursor to the start of the row below the one it was in: from index 85, row
    // 2, it goes to row 3, column 1.
    if (got == End::Ended) {
        ++row;
        column = 1;
    }
    // With no reported text the model's own stands in, so a Ctrl-Break is judged by its refusals
    // and cursor.
    const std::string got_text = got == End::Ended ? answer : console.broken_off.value_or(model.text);
    // At the end of input the text and cursor are left out of the comparison. After Enter, the
    // transcript must hold the very text that was returned.
    const bool same = got == end && console.refusals == model.refusals &&
                      (got == End::Input || (got_text == model.text && static_cast<std::size_t>(cursor.row) == row &&
                                             static_cast<std::size_t>(cursor.column) == column)) &&
                      (got != End::Ended || console.entered == answer) && (ctrl_c || !console.broken_off);
    if (!same) {
        // Indexed by the value of End, so the order must follow its enumerators.
        const std::string ends[] = {"ended", "broken", "end of input"};
        fuzzing::disagreement("line editor", input,
                              ends[static_cast<int>(got)] + " " +
                                  describe(got_text, static_cast<std::size_t>(cursor.row),
                                           static_cast<std::size_t>(cursor.column), console.refusals),
                              ends[static_cast<int>(end)] + " " + describe(model.text, row, column, model.refusals));
    }
    return 0;
}
