#pragma once
// What a renderer draws for one frame of the explore view: ordered items in
// the figure's pixel coordinates (origin top left, y down), nothing computed.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace numerov::explore {

struct Colour { std::uint8_t r = 0, g = 0, b = 0, a = 255; };  // a = 255 opaque
struct Point { double x = 0, y = 0; };

struct Polyline {                      // a stroked, anti-aliased open path
    std::vector<Point> points;
    Colour colour;
    double width_px = 1;
    bool dashed = false;               // dashes of 6 px on, 4 px off
};
struct Mark {                          // a dot or ring
    Point centre;
    double radius_px = 3;
    Colour colour;
    bool filled = true;
};
struct Box {                           // an axis-aligned rectangle
    Point corner;                      // top left
    double width_px = 0, height_px = 0;
    Colour fill{0, 0, 0, 0};           // a = 0: not filled
    Colour stroke{0, 0, 0, 0};         // a = 0: not stroked
    double stroke_px = 1;
};
enum class Anchor { Start, Middle, End };  // horizontal placement at `at`
struct Label {                         // one line of text, UTF-8; `at` is on its baseline
    Point at;
    std::string text;
    double size_px = 12;               // the font's em size
    Colour colour;
    Anchor anchor = Anchor::Start;
    bool bold = false;
    bool monospace = false;
};
using Item = std::variant<Box, Polyline, Mark, Label>;

struct ViewDescription {
    double width_px = 0, height_px = 0;
    Colour background{255, 255, 255, 255};
    std::vector<Item> items;           // drawn in this order, later over earlier
};

}  // namespace numerov::explore
