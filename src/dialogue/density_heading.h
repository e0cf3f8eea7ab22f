#pragma once
#include "output/screen_channel.h"

namespace numerov {

inline constexpr const char* density_heading = "/p(r)/^2 (densidad de carga)";

// The density plot's page: clears the screen and prints its heading and a
// line end, so that the plot below and the key wait after it start on row 2.
void start_density_page(ScreenChannel& channel);

}  // namespace numerov
