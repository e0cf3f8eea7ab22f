#pragma once
// Where printed items go: the screen (80 columns) or the results file (no line
// width). The printing rules of print_text, print_number, next_zone and
// end_line are written once against this interface.
#include <optional>
#include <string_view>

namespace numerov {

class OutputChannel {
public:
    virtual ~OutputChannel() = default;
    // Characters since the start of the line: 0 at the left edge.
    virtual int position() const = 0;
    // The screen's 80 columns; none for the results file.
    virtual std::optional<int> line_width() const = 0;
    // Writes characters (code page 437) as they are.
    virtual void write(std::string_view cp437) = 0;
    // The channel's line end.
    virtual void line_end() = 0;
    // A line end that only the line width asks for (before an item that does
    // not fit, or instead of zone blanks). Only called when there is a width.
    virtual void width_line_end() = 0;
};

}  // namespace numerov
