#pragma once
#include <string_view>

#include "output/screen_channel.h"

namespace numerov {

// The density plot's page: clears the screen and prints its heading and a
// line end, so that the plot below and the key wait after it start on row 2.
void start_density_page(ScreenChannel& channel, std::string_view heading);

}  // namespace numerov
