#pragma once
// The explore view's description drawn by cairo: an ARGB image for the
// window's texture and the terminal's picture, and the bytes of PNG and PDF
// files (PDF with its text as text). The only files that include cairo.
#include <cstdint>
#include <string>
#include <vector>

#include "explore/view_description.h"

namespace numerov::explore {

// Pixels as cairo's ARGB32 keeps them: one 32-bit word per pixel, alpha in
// the top byte, premultiplied, rows `width` words apart.
struct ArgbImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// Drawn at `scale` times the description's size (whole pixels).
ArgbImage render_argb(const ViewDescription& view, double scale = 1);
// Raises std::runtime_error with cairo's reason when it cannot.
std::string render_png(const ViewDescription& view, double scale = 1);
std::string render_pdf(const ViewDescription& view);

}  // namespace numerov::explore
