#pragma once
// The printed items of the dialogue and the results file.
#include <string_view>

#include "output/output_channel.h"
#include "core/arithmetic.h"

namespace numerov {

// One text item, with the screen's fit rule.
void print_text(OutputChannel& channel, std::string_view cp437);
// The free number text and one blank, with the fit rule.
void print_number(OutputChannel& channel, Stored value);
// Blanks up to the next print zone (every 14 positions).
void next_zone(OutputChannel& channel);
void end_line(OutputChannel& channel);
// The template " ###.##^^^^": a blank and the field text.
void print_template_number(OutputChannel& channel, Stored value);

}  // namespace numerov
