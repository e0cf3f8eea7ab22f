/*
 * Turns the levels of a search into text, as a table in aligned columns or as tab-separated lines
 * at full precision. Both writers pass each level through row_of, which makes its strings with the
 * number format the writer hands over; the writers differ only in layout. For a hydrogenic
 * potential the closed-form energy and the distance from it are added. The text is returned, not
 * printed.
 */
#include "levels/level_table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text/number_text.h"

namespace numerov {

namespace {

// Never cuts: a text as wide as its column comes back unchanged and the next column follows
// without a blank.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string right(const std::string& text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

struct Row {
    std::string n, l, nodes, energy, peak, radius, exact, difference, max_radius, message;
};

// A level without a trial keeps its numeric results as empty strings, so only n, L, Rmax and the
// message can be filled.
Row row_of(const Level& level, const CalculationInput& input, std::string (*number)(Stored)) {
    Row row;
    row.n = level.n > 0 ? std::to_string(level.n) : "";
    row.l = std::to_string(level.angular_momentum);
    row.message = level.message;
    if (level.max_radius > 0) row.max_radius = number(level.max_radius);
    if (!level.found) return row;
    const Trial& t = *level.found;
    row.nodes = std::to_string(t.resolved_nodes);
    row.energy = number(t.energy);
    row.peak = number(t.summary.peak_value);
    row.radius = number(t.summary.peak_radius);
    if (input.kind == PotentialKind::Hydrogenic) {
        const Stored exact = hydrogenic_energy(input.nuclear_charge, level.n);
        row.exact = number(exact);
        // Subtracted in long double from the already rounded exact value, so it matches the exact
        // column.
        row.difference = number(static_cast<Stored>(SearchReal(t.energy) - exact));
    }
    return row;
}

}  // namespace

// -Z^2 / (2 n^2): Z = 2, n = 2 gives -4 / 8 = -0.5. The products run in long double, so n * n
// cannot overflow int; n must not be 0.
Stored hydrogenic_energy(Stored nuclear_charge, int n) {
    return static_cast<Stored>(-(SearchReal(nuclear_charge) * nuclear_charge) / (2 * SearchReal(n) * n));
}

std::string round_trip_text(Stored value) {
    char text[32];
#if defined(__cpp_lib_to_chars)
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    return std::string(text, result.ptr);
#else
    // A C++ library without floating to_chars (the WebAssembly build's): the
    // fewest digits that read back to the same single, then the shorter of
    // the plain and the exponent form (the plain one on a tie), as to_chars.
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    // Written again because, when no shorter form read back, the loop leaves digits at 9 but text
    // with 8.
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
    const std::string exponent_form = text;
    const int exponent = std::atoi(exponent_form.c_str() + exponent_form.find('e') + 1);
    // For 0.0125, digits is 3 and the exponent -2, so 4 decimals. A plain form cut off at 31
    // characters is still longer than any exponent form, so it is not chosen.
    std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
    const std::string plain_form = text;
    return plain_form.size() <= exponent_form.size() ? plain_form : exponent_form;
#endif
}

std::string level_table(const std::vector<Level>& levels, const CalculationInput& input, bool show_radius) {
    const bool exact = input.kind == PotentialKind::Hydrogenic;
    constexpr std::size_t w = 15;
    std::vector<Row> rows;
    // n and L keep their 3 and 4 places unless a number needs more, and
    // then stay apart by one blank.
    std::size_t n_width = 3, l_width = 4;
    // All rows are built first, since the widths depend on the longest n and L.
    for (const Level& level : levels) {
        rows.push_back(row_of(level, input, format_free_number));
        n_width = std::max(n_width, rows.back().n.size());
        l_width = std::max(l_width, rows.back().l.size() + 1);
    }
    std::string out = right("n", n_width) + right("L", l_width) + "  nodes  " + padded("energy", w) +
                      padded("max |P|", w) + padded("at r", w);
    if (exact) out += padded("exact", w) + padded("difference", w);
    if (show_radius) out += "Rmax";
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Row& row = rows[i];
        std::string line = right(row.n, n_width) + right(row.l, l_width) + "  ";
        if (!levels[i].found) {
            line += row.message;
        } else {
            // 5 places and 2 blanks, which with the 2 before them match the 9 characters of the "
            // nodes  " heading.
            line += padded(right(row.nodes, 5), 7) + padded(row.energy, w) + padded(row.peak, w) +
                    padded(row.radius, w);
            if (exact) line += padded(row.exact, w) + padded(row.difference, w);
            if (show_radius) line += padded(row.max_radius, w);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            // A level can have both numbers and a message, as when its state is found but not
            // held.
            if (!row.message.empty()) line += "  " + row.message;
        }
        out += line + '\n';
    }
    return out;
}

std::string level_tsv(const std::vector<Level>& levels, const CalculationInput& input, bool show_radius) {
    std::string out = "n\tL\tnodes\tenergy\tpeak_value\tpeak_radius\texact\tdifference\t";
    out += show_radius ? "max_radius\tmessage\n" : "message\n";
    for (const Level& level : levels) {
        const Row row = row_of(level, input, round_trip_text);
        // The order must match the heading's. For other potentials exact and difference stay as
        // empty fields, so the columns keep their places.
        for (const std::string* field : {&row.n, &row.l, &row.nodes, &row.energy, &row.peak,
                                         &row.radius, &row.exact, &row.difference}) {
            out += *field + '\t';
        }
        if (show_radius) out += row.max_radius + '\t';
        out += row.message + '\n';
    }
    return out;
}

}  // namespace numerov
