/*
 * Opens a page through the channel: the screen is emptied first, then the heading goes out.
 */
#include "dialogue/density_heading.h"

#include "output/printing.h"

namespace numerov {

void start_density_page(ScreenChannel& channel, std::string_view heading) {
    channel.screen().clear_screen();
    print_text(channel, heading);
    end_line(channel);
}

}  // namespace numerov
