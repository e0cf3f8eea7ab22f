/*
 * Writes a view description as one line of JSON, appending to a single string as it goes. to_json
 * writes the frame and then each item in drawing order, since later items cover earlier ones; the
 * variant's type selects the append_item overload. Those overloads share small writers for
 * numbers, strings, colours and booleans. Numbers go through shortest_digits, so they read back to
 * the same double without surplus digits, and strings are checked byte by byte so that the result
 * is valid UTF-8 whatever a label holds.
 */
#include "explore/view_description_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace numerov::explore {
namespace {

// The shortest decimal significand that reads back to value, and the power
// of ten of its first digit. Requires value finite and above 0.
struct ShortestDigits {
    std::string digits;  // no leading or trailing zeros
    int exponent = 0;
};

// Both branches leave the same scientific text in the buffer, and the parsing below turns it into
// digits and exponent: 1500 is written "1.5e+03" and gives "15" and 3.
ShortestDigits shortest_digits(double value) {
    char text[40];
#if defined(__cpp_lib_to_chars)
    // to_chars writes no terminator, so one byte is held back for it; atoi below depends on it.
    const auto written = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific);
    *written.ptr = '\0';
#else
    // A C++ library without floating to_chars (the WebAssembly build's):
    // the fewest printf digits that read back.
    for (int precision = 0; precision < 17; ++precision) {
        // Precision counts the digits after the first, so the last try has 17 significant digits,
        // enough for any double to read back.
        std::snprintf(text, sizeof text, "%.*e", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
#endif
    // "d.ddde+XX" or "de+XX"
    const std::string_view all(text);
    const auto e = all.find('e');
    ShortestDigits result;
    for (const char c : all.substr(0, e))
        if (c != '.') result.digits += c;
    while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
    // atoi accepts the sign and leading zeros, so "+03" is 3 and "-07" is -7.
    result.exponent = std::atoi(all.data() + e + 1);
    return result;
}

// As JavaScript writes a number (ECMA-262 Number::toString), so that the
// same value reads the same in the page's script: plain decimals from 1e-6
// to below 1e21, else d.ddde+X.
void append_number(std::string& out, double value) {
    // JSON has no form for NaN or infinity, so a reader has to expect null in place of a number.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Zero is handled apart because shortest_digits needs a value above 0. The sign of a negative
    // zero is kept, which JavaScript's own conversion to a string would drop.
    if (value == 0) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }
    if (value < 0) out += '-';
    const auto [digits, exponent] = shortest_digits(std::fabs(value));
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // the decimal point after n digits
    // A whole number: 1500 has k = 2 and n = 4, so two zeros follow "15". The next branch puts the
    // point inside the digits, 12.5 being "125" with n = 2.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out.append(digits, 0, static_cast<std::size_t>(n));
        out += '.';
        out.append(digits, static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // 0.00012 has digits "12" and n = -3, so three zeros come between the point and the
        // digits.
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        // 1.5e-7 has n = -6 and ends up here as "1.5e-7"; a single digit gets no point, so 1e21 is
        // "1e+21".
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += n - 1 < 0 ? '-' : '+';
        out += std::to_string(std::abs(n - 1));
    }
}

void append_hex_byte(std::string& out, unsigned value) {
    static constexpr char hex[] = "0123456789abcdef";
    out += hex[(value >> 4) & 15];
    out += hex[value & 15];
}

// Always eight hex digits with the opacity last: opaque white is "#ffffffff" and the default
// unfilled box is "#00000000".
void append_colour(std::string& out, const Colour& colour) {
    out += "\"#";
    append_hex_byte(out, colour.r);
    append_hex_byte(out, colour.g);
    append_hex_byte(out, colour.b);
    append_hex_byte(out, colour.a);
    out += '"';
}

// The length of the well-formed UTF-8 sequence at text[at] (shortest form,
// no surrogates, at most U+10FFFF), or 0 where it is not one.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xbf;  // the second byte's range
    if (lead < 0x80) return 1;
    // Leads 0xc0 and 0xc1 are refused because they could only spell ASCII in two bytes.
    if (lead >= 0xc2 && lead <= 0xdf) length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0 a lower second byte would spell a character that fits in two bytes; after
        // 0xed a higher one would be a surrogate. The four-byte limits work the same way for
        // U+10000 and U+10FFFF.
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    // Has to come before the reads below, since a text may end in the middle of a character.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
    return length;
}

void append_string(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_sequence_length(text, at);
        if (length == 0) {
            out += "\xef\xbf\xbd";  // U+FFFD for a byte that starts no character
            // Moves on by one byte only, so a good character right after a bad byte is still
            // found.
            ++at;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[at]);
        // C1 controls, U+0080 ... U+009F, are 0xc2 0x80 ... 0xc2 0x9f.
        const bool c1_control = c == 0xc2 && static_cast<unsigned char>(text[at + 1]) <= 0x9f;
        if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c == 0x7f || c1_control) {
            out += "\\u00";
            append_hex_byte(out, c1_control ? static_cast<unsigned char>(text[at + 1]) : c);
        } else {
            out.append(text, at, length);
        }
        at += length;
    }
    out += '"';
}

void append_bool(std::string& out, bool value) { out += value ? "true" : "false"; }

// Start and any value outside the enumeration both fall out of the switch to "start".
const char* anchor_name(Anchor anchor) {
    switch (anchor) {
        case Anchor::Middle: return "middle";
        case Anchor::End: return "end";
        case Anchor::Start: break;
    }
    return "start";
}

// One "key":number pair, after a comma.
void append_field(std::string& out, const char* key, double value) {
    // The comma comes first, so this cannot write the first member of an object; callers write
    // that one by hand.
    out += ",\"";
    out += key;
    out += "\":";
    append_number(out, value);
}

void append_item(std::string& out, const Box& box) {
    out += "{\"type\":\"box\"";
    append_field(out, "x", box.corner.x);
    append_field(out, "y", box.corner.y);
    append_field(out, "w", box.width_px);
    append_field(out, "h", box.height_px);
    out += ",\"fill\":";
    append_colour(out, box.fill);
    out += ",\"stroke\":";
    append_colour(out, box.stroke);
    append_field(out, "stroke_px", box.stroke_px);
    out += '}';
}

void append_item(std::string& out, const Polyline& line) {
    // Coordinates go into one flat array, x then y, which saves brackets on long curves: (1,2),
    // (3,4) becomes [1,2,3,4], and a reader takes them in pairs.
    out += "{\"type\":\"line\",\"points\":[";
    bool first = true;
    for (const Point& point : line.points) {
        if (!first) out += ',';
        first = false;
        append_number(out, point.x);
        out += ',';
        append_number(out, point.y);
    }
    out += "],\"colour\":";
    append_colour(out, line.colour);
    append_field(out, "width", line.width_px);
    out += ",\"dashed\":";
    append_bool(out, line.dashed);
    out += '}';
}

void append_item(std::string& out, const Mark& mark) {
    out += "{\"type\":\"mark\"";
    append_field(out, "x", mark.centre.x);
    append_field(out, "y", mark.centre.y);
    append_field(out, "r", mark.radius_px);
    out += ",\"colour\":";
    append_colour(out, mark.colour);
    out += ",\"filled\":";
    append_bool(out, mark.filled);
    out += '}';
}

void append_item(std::string& out, const Label& label) {
    out += "{\"type\":\"text\"";
    append_field(out, "x", label.at.x);
    append_field(out, "y", label.at.y);
    out += ",\"text\":";
    append_string(out, label.text);
    append_field(out, "size", label.size_px);
    out += ",\"colour\":";
    append_colour(out, label.colour);
    // The name is one of three fixed words, so it needs no escaping; the label's own text goes
    // through append_string.
    out += ",\"anchor\":\"";
    out += anchor_name(label.anchor);
    out += "\",\"bold\":";
    append_bool(out, label.bold);
    out += ",\"monospace\":";
    append_bool(out, label.monospace);
    out += '}';
}

}  // namespace

std::string to_json(const ViewDescription& description) {
    std::string out = "{\"width\":";
    append_number(out, description.width_px);
    append_field(out, "height", description.height_px);
    out += ",\"background\":";
    append_colour(out, description.background);
    out += ",\"items\":[";
    bool first = true;
    for (const Item& item : description.items) {
        if (!first) out += ',';
        first = false;
        // The overload is chosen at compile time for every alternative, so a new type in Item does
        // not build until it has its own append_item.
        std::visit([&out](const auto& each) { append_item(out, each); }, item);
    }
    out += "]}";
    return out;
}

}  // namespace numerov::explore
