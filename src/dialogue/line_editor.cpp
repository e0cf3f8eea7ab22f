/*
 * Edits one answer line in memory and mirrors each change in the screen cells. read_line() resets
 * the state, then repeats one cycle: show the mark, take a key, hide the mark, let apply() change
 * the text and the cursor. Positions are indices into m_text; cell_of() turns them into screen
 * cells counted from m_start, which moves up whenever the area scrolls. The line ends with Enter,
 * or with an exception for a break or the end of the input.
 */
#include "dialogue/line_editor.h"

#include <algorithm>

#include "core/break_request.h"
#include "core/fault.h"

namespace numerov {

namespace {
constexpr std::uint8_t blank = ' ';
}

// Counts cells from column 1 of the start row and wraps at the row's width. If rows had 80
// columns, a start at column 75 and index 10 would give offset 84: one row down, column 5.
LineEditor::Cell LineEditor::cell_of(std::size_t index) const {
    const std::size_t offset = static_cast<std::size_t>(m_start.column - 1) + index;
    const auto columns = static_cast<std::size_t>(ScreenModel::text_columns);
    return {m_start.row + static_cast<int>(offset / columns), static_cast<int>(offset % columns) + 1};
}

// The line and the cell after it must lie inside the scrolling area; when
// they would pass its last row, the area scrolls up and the line with it.
void LineEditor::make_room_for(std::size_t length) {
    while (cell_of(length).row > ScreenModel::scrolling_rows) {
        m_screen.move_text_cursor(ScreenModel::scrolling_rows, 1);
        m_screen.new_line();
        // The text has moved up a row, so its start must follow or cell_of() would name the wrong
        // cells. This also ends the loop, as each pass brings the tested row one nearer.
        --m_start.row;
    }
}

// The mark is toggled, so a second draw would take it away again; m_mark_shown keeps the calls in
// pairs.
void LineEditor::show_mark() {
    if (m_mark_shown) return;
    const Cell cell = cell_of(m_cursor);
    m_screen.move_text_cursor(cell.row, cell.column);
    m_screen.toggle_cursor_mark(m_insert);
    m_mark_shown = true;
}

// Finds the mark again from m_cursor and m_insert, so neither may change between show_mark() and
// this call.
void LineEditor::hide_mark() {
    if (!m_mark_shown) return;
    const Cell cell = cell_of(m_cursor);
    m_screen.move_text_cursor(cell.row, cell.column);
    m_screen.toggle_cursor_mark(m_insert);
    m_mark_shown = false;
}

// Redraws the characters from `index` on, and blanks the cells that a longer
// line of `old_length` characters used.
void LineEditor::redraw_from(std::size_t index, std::size_t old_length) {
    // Must come before the first cell_of() below, since scrolling changes m_start.
    make_room_for(m_text.size());
    // After an erase from 5 characters to 4, the loop still reaches index 4 and blanks the cell
    // left over.
    const std::size_t end = std::max(m_text.size(), old_length);
    for (std::size_t k = index; k < end; ++k) {
        const Cell cell = cell_of(k);
        m_screen.move_text_cursor(cell.row, cell.column);
        m_screen.put_char(k < m_text.size() ? static_cast<std::uint8_t>(m_text[k]) : blank);
    }
}

void LineEditor::type(std::uint8_t code) {
    const bool appends = m_insert || m_cursor == m_text.size();
    // Only a character that lengthens the line meets the limit: at 255 characters, overwriting in
    // the middle still works.
    if (appends && m_text.size() >= max_length) {
        m_console.key_refused(Key{KeyKind::Character, code});
        return;
    }
    const std::size_t at = m_cursor;
    if (appends) {
        m_text.insert(at, 1, static_cast<char>(code));
    } else {
        m_text[at] = static_cast<char>(code);
    }
    ++m_cursor;
    // The text never shrinks here, so its present size serves as the old length and nothing is
    // blanked.
    redraw_from(at, m_text.size());
}

// Leaves m_cursor alone: Backspace steps it back before calling, Delete keeps it in place. The
// callers see to it that `index` lies inside the text.
void LineEditor::erase(std::size_t index) {
    const std::size_t old_length = m_text.size();
    m_text.erase(index, 1);
    redraw_from(index, old_length);
}

bool LineEditor::apply(const Key& key) {
    switch (key.kind) {
    case KeyKind::Character:
        type(key.code);
        return true;
    case KeyKind::Enter:
        m_insert = false;
        return false;
    case KeyKind::Backspace:
        if (m_cursor > 0) {
            --m_cursor;
            erase(m_cursor);
        } else if (!m_text.empty()) {
            // At the start of the line Backspace removes the first character, as Delete would.
            erase(0);
        }
        return true;
    case KeyKind::Delete:
        if (m_cursor < m_text.size()) erase(m_cursor);
        return true;
    case KeyKind::Left:
        m_insert = false;
        if (m_cursor > 0) --m_cursor;
        return true;
    case KeyKind::Right:
        m_insert = false;
        if (m_cursor < m_text.size()) {
            ++m_cursor;
        } else {
            // Moving right past the end lengthens the line by a blank; in a full line the key is
            // refused and the cursor stays.
            type(blank);
        }
        return true;
    case KeyKind::Home:
        m_insert = false;
        m_cursor = 0;
        return true;
    case KeyKind::End:
        m_insert = false;
        m_cursor = m_text.size();
        return true;
    case KeyKind::Escape: {
        m_insert = false;
        // Taken before the clear, as redraw_from() needs it to know how many cells to blank.
        const std::size_t old_length = m_text.size();
        m_text.clear();
        m_cursor = 0;
        redraw_from(0, old_length);
        return true;
    }
    case KeyKind::Insert:
        m_insert = !m_insert;
        return true;
    case KeyKind::CtrlC: {
        // The break is written right after the answer's text.
        m_cursor = m_text.size();
        const Cell cell = cell_of(m_cursor);
        m_screen.move_text_cursor(cell.row, cell.column);
        if (Transcript* transcript = m_console.transcript()) transcript->answer_broken_off(m_text);
        throw BreakRequest{};
    }
    case KeyKind::CtrlBreak: {
        const Cell cell = cell_of(m_cursor);
        m_screen.move_text_cursor(cell.row, cell.column);
        throw BreakRequest{};
    }
    case KeyKind::EndOfInput:
        throw Fault(message::input_past_end);
    case KeyKind::Function:
    case KeyKind::Unmappable:
        m_console.key_refused(key);
        return true;
    }
    return true;
}

std::string LineEditor::read_line() {
    m_text.clear();
    m_cursor = 0;
    m_insert = false;
    m_mark_shown = false;
    // Done before m_start is read, so that an answer asked for after a completely filled row
    // starts at column 1 of the next one.
    if (m_screen.text_cursor().column > ScreenModel::text_columns) m_screen.new_line();
    const TextCursor start = m_screen.text_cursor();
    m_start = {start.row, start.column};
    make_room_for(0);

    for (;;) {
        show_mark();
        // A Ctrl+Break typed ahead is taken before the keys ahead of it,
        // which it discards.
        const Key key = m_console.break_typed_ahead() ? Key{KeyKind::CtrlBreak, 0} : m_console.wait_key();
        // Comes before apply(), which may move the cursor, switch insert mode or redraw the marked
        // cell.
        hide_mark();
        if (!apply(key)) break;
    }

    // The line end goes below the row the editing cursor stood on.
    const Cell cell = cell_of(m_cursor);
    m_screen.move_text_cursor(cell.row, cell.column);
    m_screen.new_line();
    if (Transcript* transcript = m_console.transcript()) transcript->answer_entered(m_text);
    // The transcript already has the answer, so a quit raised by these events does not lose it.
    m_console.let_events_run();
    return m_text;
}

}  // namespace numerov
