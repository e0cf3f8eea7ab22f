#pragma once

#include <string>

#include "ports/console.h"
#include "screen/screen_model.h"

namespace numerov {

// Reads one answer line at the text cursor with the dialogue's editing keys
// and returns it when Enter ends it, the cursor then standing at column 1 of
// the row below the one the editing cursor was on. Every change is drawn into
// the screen at once; the console is told of the finished line (the stream
// writes it out). Ctrl+C and Ctrl+Break throw BreakRequest; the end of a
// redirected input throws the "Input past end of file" fault.
class LineEditor {
public:
    static constexpr std::size_t max_length = 255;

    LineEditor(ScreenModel& screen, Console& console) : m_screen(screen), m_console(console) {}

    std::string read_line();

private:
    struct Cell {
        int row;
        int column;
    };

    Cell cell_of(std::size_t index) const;
    void make_room_for(std::size_t length);
    void redraw_from(std::size_t index, std::size_t old_length);
    void show_mark();
    void hide_mark();
    bool apply(const Key& key);  // false once the line is ended
    void type(std::uint8_t code);
    void erase(std::size_t index);

    ScreenModel& m_screen;
    Console& m_console;
    std::string m_text;
    std::size_t m_cursor = 0;
    bool m_insert = false;
    Cell m_start{1, 1};
    bool m_mark_shown = false;
};

}  // namespace numerov
