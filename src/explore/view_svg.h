#pragma once
// The description as an SVG document: each item one element, the labels
// <text> (cairo's SVG surface would draw them as glyph outlines, which no
// reader can select or search).
#include <string>

#include "explore/view_description.h"

namespace numerov::explore {

std::string to_svg(const ViewDescription& view);

}  // namespace numerov::explore
