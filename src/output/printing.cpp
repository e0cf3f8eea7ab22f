#include "output/printing.h"

#include <string>

#include "text/number_text.h"

namespace numerov {

namespace {

constexpr int zone_width = 14;

// Before an item: a line end when it does not fit in the room left on the row
// and the row is not empty. An item at the left edge is never moved.
void fit(OutputChannel& channel, std::size_t item_length) {
    const auto width = channel.line_width();
    if (!width) return;
    const int position = channel.position();
    if (position != 0 && static_cast<int>(item_length) > *width - position) {
        channel.width_line_end();
    }
}

}  // namespace

void print_text(OutputChannel& channel, std::string_view cp437) {
    fit(channel, cp437.size());
    channel.write(cp437);
}

void print_number(OutputChannel& channel, Stored value) {
    std::string item = format_free_number(value);
    item += ' ';
    fit(channel, item.size());
    channel.write(item);
}

void next_zone(OutputChannel& channel) {
    const int position = channel.position();
    const int blanks = zone_width - position % zone_width;
    if (const auto width = channel.line_width()) {
        if (*width - position < blanks + zone_width) {
            if (position != 0) channel.width_line_end();
            return;
        }
    }
    channel.write(std::string(static_cast<std::size_t>(blanks), ' '));
}

void end_line(OutputChannel& channel) { channel.line_end(); }

void print_template_number(OutputChannel& channel, Stored value) {
    std::string item = " ";
    item += format_field_number(value);
    channel.write(item);
}

}  // namespace numerov
