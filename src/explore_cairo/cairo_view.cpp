/*
 * Draws a view description with cairo, onto an image surface for ARGB pixels and PNG or onto a PDF
 * surface. Every route goes through draw_all, which paints the background, sets the font and line
 * options, and visits the items in order with the matching draw overload. The items share one
 * context, so each overload sets the colour, width and dash it relies on and leaves no path
 * behind. PNG and PDF bytes arrive through the append callback.
 */
#include "explore_cairo/cairo_view.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace numerov::explore {

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Cairo reports errors by status, and a surface or context that has failed keeps its error. One
// check after a run of drawing calls therefore catches a failure in any of them.
void check(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
}

void set_colour(cairo_t* cr, Colour c) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

void draw(cairo_t* cr, const Box& b) {
    cairo_rectangle(cr, b.corner.x, b.corner.y, b.width_px, b.height_px);
    if (b.fill.a != 0) {
        set_colour(cr, b.fill);
        // The path is kept so that the stroke below can use the same rectangle.
        cairo_fill_preserve(cr);
    }
    if (b.stroke.a != 0) {
        set_colour(cr, b.stroke);
        cairo_set_line_width(cr, b.stroke_px);
        // A dashed polyline drawn earlier would otherwise leave its pattern on this outline.
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_stroke_preserve(cr);
    }
    // Both calls above preserve the path, and a box with neither fill nor stroke never consumes
    // it; left in place, it would join the next item's path.
    cairo_new_path(cr);
}

void draw(cairo_t* cr, const Polyline& p) {
    if (p.points.size() < 2) return;
    cairo_move_to(cr, p.points[0].x, p.points[0].y);
    for (std::size_t i = 1; i < p.points.size(); ++i) cairo_line_to(cr, p.points[i].x, p.points[i].y);
    set_colour(cr, p.colour);
    cairo_set_line_width(cr, p.width_px);
    const double dashes[2] = {6, 4};
    // A count of 0 turns dashing off. The 6 and 4 match the stroke-dasharray of the SVG.
    cairo_set_dash(cr, p.dashed ? dashes : nullptr, p.dashed ? 2 : 0, 0);
    cairo_stroke(cr);
}

void draw(cairo_t* cr, const Mark& m) {
    // Without a new sub-path cairo_arc would join any current point to the start of the circle
    // with a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, m.centre.x, m.centre.y, m.radius_px, 0, 2 * M_PI);
    set_colour(cr, m.colour);
    if (m.filled) {
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, 1.5);
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_stroke(cr);
    }
}

void draw(cairo_t* cr, const Label& l) {
    if (l.text.empty()) return;
    cairo_select_font_face(cr, l.monospace ? "DejaVu Sans Mono" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           l.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, l.size_px);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, l.text.c_str(), &extents);
    double x = l.at.x;
    // Cairo draws text from its left end, so the anchor is turned into a shift by the advance,
    // which counts trailing spaces too. With an advance of 40 and x at 100, Middle starts at 80
    // and End at 60.
    if (l.anchor == Anchor::Middle) x -= extents.x_advance / 2;
    if (l.anchor == Anchor::End) x -= extents.x_advance;
    cairo_move_to(cr, x, l.at.y);
    set_colour(cr, l.colour);
    cairo_show_text(cr, l.text.c_str());
    // Showing text leaves the current point at its end; clearing it keeps that point out of the
    // next item.
    cairo_new_path(cr);
}

void draw_all(cairo_t* cr, const ViewDescription& view) {
    set_colour(cr, view.background);
    cairo_paint(cr);
    // Unhinted outlines and advances: the text stands where it stands in
    // the PDF and in the SVG's readers, at any scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    // The context holds its own copy of the options, so they can be freed here.
    cairo_font_options_destroy(options);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (const Item& item : view.items) {
        std::visit([cr](const auto& i) { draw(cr, i); }, item);
    }
}

// The size is rounded to whole pixels and is at least 1 each way: 960 by 600 at scale 1.5 gives
// 1440 by 900. The drawing itself is scaled by the exact factor, not by the rounded size.
Surface image_surface(const ViewDescription& view, double scale) {
    const int w = std::max(1, static_cast<int>(std::lround(view.width_px * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(view.height_px * scale)));
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    check(cairo_surface_status(surface.get()));
    Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), scale, scale);
    draw_all(cr.get(), view);
    check(cairo_status(cr.get()));
    // Pending drawing must reach the memory before a caller reads the pixels directly.
    cairo_surface_flush(surface.get());
    return surface;
}

// Cairo may call this many times for one document; the closure is the string that gathers the
// pieces.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

ArgbImage render_argb(const ViewDescription& view, double scale) {
    const Surface surface = image_surface(view, scale);
    ArgbImage image;
    image.width = cairo_image_surface_get_width(surface.get());
    image.height = cairo_image_surface_get_height(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // Copied row by row because cairo's stride is in bytes and may exceed width * 4, while the
        // rows of the result are packed.
        std::memcpy(&image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)],
                    data + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(image.width) * 4);
    }
    return image;
}

std::string render_png(const ViewDescription& view, double scale) {
    const Surface surface = image_surface(view, scale);
    std::string bytes;
    check(cairo_surface_write_to_png_stream(surface.get(), append, &bytes));
    return bytes;
}

std::string render_pdf(const ViewDescription& view) {
    // Declared outside the block so that it outlives the surface, which writes into it until it is
    // finished.
    std::string bytes;
    {
        // PDF's unit is the point: one pixel of the description is one point.
        Surface surface(cairo_pdf_surface_create_for_stream(append, &bytes, view.width_px, view.height_px));
        check(cairo_surface_status(surface.get()));
        Context cr(cairo_create(surface.get()));
        draw_all(cr.get(), view);
        check(cairo_status(cr.get()));
        // Finishing writes out the rest of the document, so the status is checked again afterwards
        // and the bytes are complete only then.
        cairo_surface_finish(surface.get());
        check(cairo_surface_status(surface.get()));
    }
    return bytes;
}

}  // namespace numerov::explore
