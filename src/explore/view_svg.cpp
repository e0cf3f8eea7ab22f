/*
 * Builds the SVG text by appending to one string: to_svg opens the document, paints the
 * background, and lets std::visit pick the element overload for each item. The items keep their
 * order, so a later one covers an earlier one. The other helpers turn numbers, colours and label
 * text into attribute values or character data.
 */
#include "explore/view_svg.h"

#include <cstdio>

namespace numerov::explore {

namespace {

// Six significant digits: 960 gives "960" and 1.0 / 3 gives "0.333333", well within the buffer.
std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

// With channels of 0 to 255 the text is '#' and six digits, which with the closing null fills the
// buffer exactly. Alpha is left to paint.
std::string hex(Colour c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

// The colour and its opacity as the attributes `what` (fill or stroke) takes.
std::string paint(const char* what, Colour c) {
    if (c.a == 0) return std::string(" ") + what + "=\"none\"";
    std::string s = std::string(" ") + what + "=\"" + hex(c) + "\"";
    // The hex form carries no alpha, so it goes in its own attribute: 128 becomes 0.501961. An
    // opaque colour needs none, since SVG's default is 1.
    if (c.a != 255) s += std::string(" ") + what + "-opacity=\"" + number(c.a / 255.0) + "\"";
    return s;
}

// Works byte by byte, which UTF-8 allows: every byte of a multibyte character is above 127 and so
// matches none of these cases.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void element(std::string& out, const Box& b) {
    out += "<rect x=\"" + number(b.corner.x) + "\" y=\"" + number(b.corner.y) + "\" width=\"" + number(b.width_px) +
           "\" height=\"" + number(b.height_px) + "\"" + paint("fill", b.fill) + paint("stroke", b.stroke);
    if (b.stroke.a != 0) out += " stroke-width=\"" + number(b.stroke_px) + "\"";
    out += "/>\n";
}

void element(std::string& out, const Polyline& p) {
    if (p.points.size() < 2) return;
    out += "<polyline points=\"";
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        if (i) out += ' ';
        out += number(p.points[i].x) + "," + number(p.points[i].y);
    }
    // SVG fills a polyline in black unless told otherwise, hence the explicit "none".
    out += "\" fill=\"none\"" + paint("stroke", p.colour) + " stroke-width=\"" + number(p.width_px) +
           "\" stroke-linejoin=\"round\"";
    if (p.dashed) out += " stroke-dasharray=\"6 4\"";
    out += "/>\n";
}

void element(std::string& out, const Mark& m) {
    out += "<circle cx=\"" + number(m.centre.x) + "\" cy=\"" + number(m.centre.y) + "\" r=\"" + number(m.radius_px) +
           "\"";
    // The + binds tighter than ?:, so the whole sum after the colon belongs to the hollow mark.
    out += m.filled ? paint("fill", m.colour) : " fill=\"none\"" + paint("stroke", m.colour) + " stroke-width=\"1.5\"";
    out += "/>\n";
}

void element(std::string& out, const Label& l) {
    if (l.text.empty()) return;
    const char* anchor = l.anchor == Anchor::Middle ? "middle" : l.anchor == Anchor::End ? "end" : "start";
    // Without xml:space="preserve" a reader would collapse runs of spaces in the label.
    out += "<text x=\"" + number(l.at.x) + "\" y=\"" + number(l.at.y) + "\" font-family=\"" +
           (l.monospace ? std::string("DejaVu Sans Mono, monospace") : std::string("DejaVu Sans, sans-serif")) +
           "\" font-size=\"" + number(l.size_px) + "\"" + (l.bold ? " font-weight=\"bold\"" : "") +
           " text-anchor=\"" + anchor + "\"" + paint("fill", l.colour) + " xml:space=\"preserve\">" +
           escaped(l.text) + "</text>\n";
}

}  // namespace

std::string to_svg(const ViewDescription& view) {
    // The viewBox repeats the size, so one user unit is one pixel of the description.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      number(view.width_px) + "\" height=\"" + number(view.height_px) + "\" viewBox=\"0 0 " +
                      number(view.width_px) + " " + number(view.height_px) + "\">\n";
    out += "<rect width=\"100%\" height=\"100%\"" + paint("fill", view.background) + "/>\n";
    for (const Item& item : view.items) std::visit([&out](const auto& i) { element(out, i); }, item);
    out += "</svg>\n";
    return out;
}

}  // namespace numerov::explore
