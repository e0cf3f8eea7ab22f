/*
 * Lays the explore state out as lines of text: a header, a plot or the help, then the numbers,
 * advice, ladder, message and keys. The lines below the plot are built first, because their count
 * decides how many rows the plot may take. The plot is a grid of characters filled one column at a
 * time from the computed wave. Everything is joined in screen order at the end, then padded or cut
 * to the requested rows and columns. The state is only read, so refresh has to have run before for
 * the numbers to match the input.
 */
#include "explore/text_view.h"

#include <algorithm>
#include <cmath>

#include "explore/explore_commands.h"
#include "explore/explore_texts.h"
#include "explore/plot_frame.h"
#include "levels/level_table.h"

namespace numerov::explore {

namespace {

// Indexed by L: n = 2 with L = 1 reads "2p". The letters skip j, and s and p are not used a second
// time; from L = 17 on there is no letter and only n is shown.
constexpr std::string_view l_letters = "spdfghiklmnoqrtuv";

// Cut to `columns` characters, counting UTF-8 lead bytes.
std::string fitted(const std::string& text, int columns) {
    std::string out;
    int count = 0;
    for (char c : text) {
        const bool lead = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        // Stops only at the start of a character, so the continuation bytes of the last one kept
        // are still copied and no character is split.
        if (lead && count == columns) break;
        if (lead) ++count;
        out += c;
    }
    return out;
}

std::string advice_text(const ExploreTexts& t, Advice advice) {
    switch (advice) {
    case Advice::TooHigh: return std::string(t.too_high);
    case Advice::TooLow: return std::string(t.too_low);
    case Advice::OnState: return std::string(t.on_state);
    case Advice::None: break;
    }
    return "";
}

}  // namespace

std::vector<std::string> text_view(const ExploreState& state, int columns, int rows) {
    const ExploreTexts& t = explore_texts(state.language);
    const TrialView& v = state.view;
    const CalculationInput& in = state.input;
    std::vector<std::string> tail;
    std::string numbers = "E = " + round_trip_text(in.energy) + "  " + std::string(t.step) + " = " +
                          round_trip_text(state.step);
    if (v.computed) {
        numbers += "  " + std::string(t.nodes) + " = " + std::to_string(v.trial.resolved_nodes) + " (" +
                   std::string(t.wanted) + " " + std::to_string(state.wanted_nodes) + ")  " + std::string(t.origin_end) +
                   " = " + short_number(v.trial.origin_value, 4);
    }
    tail.push_back(numbers);
    if (v.computed) {
        std::string second = advice_text(t, v.advice) + "   " +
                             (v.turning_points.empty() ? std::string(t.no_turning_point) : std::string(t.turning_points));
        // At most three turning points are listed, to keep the line short.
        for (std::size_t i = 0; i < v.turning_points.size() && i < 3; ++i) {
            second += (i ? ", " : " ") + short_number(v.turning_points[i], 5);
        }
        tail.push_back(second);
        tail.push_back("<r> = " + short_number(v.mean_r) + "  <r²> = " + short_number(v.mean_r2) + "  <1/r> = " +
                       short_number(v.mean_inverse_r));
    } else {
        tail.push_back(std::string(t.fault_prefix) + " " +
                       (v.radius_too_large ? std::string(t.radius_too_large) : v.failure));
        // Stands in for the line of mean values, so the tail has six lines whether or not the
        // trial was computed and the plot keeps its height.
        tail.push_back("");
    }
    std::string ladder = std::string(t.ladder_title) + ":";
    for (const Level& level : state.ladder) {
        // Levels without a result are left out, and the star marks one that is not held.
        if (!level.found) continue;
        const int l = level.angular_momentum;
        ladder += "  " + std::to_string(level.n) +
                  (l < static_cast<int>(l_letters.size()) ? std::string(1, l_letters[static_cast<std::size_t>(l)]) : "") +
                  " " + short_number(level.found->energy, 6) + (level.held ? "" : "*");
    }
    if (!state.ladder_failure.empty()) ladder += "  " + state.ladder_failure;
    tail.push_back(ladder);
    tail.push_back(state.message);
    tail.push_back(state.edit ? std::string(t.editing) + " " + std::string(field_name(state.edit->field)) + " = [" +
                                    state.edit->text + "_]  " + std::string(t.editing_hint)
                              : std::string(t.key_hints));

    std::vector<std::string> lines;
    // The clamp keeps the subscript inside the five names.
    std::string header = std::string(t.title) + " - " + std::string(t.kind_names[std::clamp(static_cast<int>(in.kind), 0, 4)]) +
                         ": Z = " + round_trip_text(in.nuclear_charge);
    for (Field f : {Field::A, Field::a1, Field::a2, Field::H, Field::D, Field::Electrons}) {
        if (field_applies(state, f)) header += "  " + std::string(field_name(f)) + " = " + field_value_text(state, f);
    }
    header += "  L = " + round_trip_text(in.angular_momentum) + "  N = " + std::to_string(in.point_count) +
              "  Rmax = " + round_trip_text(in.max_radius) + (state.zoom != 1 ? "  x" + round_trip_text(state.zoom) : "");
    lines.push_back(header);

    // An odd count, so that P = 0 falls on a row of its own.
    int plot_rows = std::max(0, rows - 1 - static_cast<int>(tail.size()) - 1);
    // With 24 rows, the header, six tail lines and the line under the plot leave 16, made 15 here;
    // zero then falls on row 7 with seven rows on each side. Fewer than 3 rows draw no plot.
    if (plot_rows % 2 == 0 && plot_rows > 0) --plot_rows;
    if (state.help) {
        for (int r = 0; r < plot_rows; ++r) {
            lines.push_back(r < static_cast<int>(t.help_lines.size()) ? std::string(t.help_lines[static_cast<std::size_t>(r)]) : "");
        }
    } else if (plot_rows >= 3) {
        // P(r) (or its density) in characters: one mark per column, where the
        // curve is at the column's largest radius on the grid below it.
        const int width = std::max(10, columns - 2);
        // Zooming shortens the radius shown and keeps the origin in place: Rmax 30 at zoom 2 shows
        // 0 to 15 bohr. The fallback of 1 keeps the scale above zero.
        const double reach = in.max_radius > 0 ? static_cast<double>(in.max_radius) / static_cast<double>(state.zoom) : 1;
        std::vector<std::string> grid(static_cast<std::size_t>(plot_rows), std::string(static_cast<std::size_t>(width), ' '));
        if (v.computed) {
            auto value = [&](int i) {
                const double p = v.wave[i];
                return state.density ? p * p : p;
            };
            double peak = 0;
            const int n = v.grid.point_count();
            for (int i = 1; i <= n; ++i) {
                // Only points within the shown radius count, so zooming in also rescales the
                // height.
                if (static_cast<double>(v.grid.radius(i)) <= reach) peak = std::max(peak, std::fabs(value(i)));
            }
            // A curve that is zero throughout would make high equal low and divide by zero in
            // row_of.
            if (!(peak > 0)) peak = 1;
            const double low = state.density ? 0 : -peak, high = peak;
            // Row 0 is the top. The clamp matters when even the first grid point lies beyond the
            // shown radius and so took no part in the peak.
            auto row_of = [&](double y) {
                return std::clamp(static_cast<int>(std::lround((high - y) / (high - low) * (plot_rows - 1))), 0, plot_rows - 1);
            };
            if (!state.density) {
                std::string& axis = grid[static_cast<std::size_t>(row_of(0))];
                std::fill(axis.begin(), axis.end(), '-');
            }
            // Not reset between columns: the radius grows with c, so one walk along the grid
            // serves the whole width.
            int i = 1;
            for (int c = 0; c < width; ++c) {
                const double r = reach * (c + 1) / width;
                while (i < n && static_cast<double>(v.grid.radius(i + 1)) <= r) ++i;
                // Written after the axis, so the curve replaces the dashes where they meet.
                grid[static_cast<std::size_t>(row_of(value(i)))][static_cast<std::size_t>(c)] = '*';
            }
        }
        for (std::string& row : grid) lines.push_back("|" + row);
        lines.push_back("0" + std::string(static_cast<std::size_t>(std::max(0, width - 12)), ' ') + "r = " +
                        short_number(reach, 4) + " bohr");
    }
    // The strings are moved out, so tail must not be read after this.
    for (std::string& line : tail) lines.push_back(std::move(line));
    while (static_cast<int>(lines.size()) < rows) lines.emplace_back();
    // When there are too few rows the lines at the bottom go first, starting with the key hints.
    lines.resize(static_cast<std::size_t>(std::max(0, rows)));
    // Done last so that one cut covers every line, including a plot row that the minimum width of
    // 10 made wider than the terminal.
    for (std::string& line : lines) line = fitted(line, columns);
    return lines;
}

}  // namespace numerov::explore
