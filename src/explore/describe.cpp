/*
 * Turns an explore state into a flat list of boxes, lines, labels and marks in pixel coordinates.
 * layout_of places the wave, potential and ladder frames and sets their x ranges and the ladder's
 * energy range; describe then sets the y ranges of the two plots from the data and appends the
 * items through Builder, background first and the help box last. The state is only read, and the
 * wave comes ready in its view; just the effective potential curve is evaluated here.
 * ladder_energy_at uses the same layout, so a point is read on the scale the ladder is drawn with.
 */
#include "explore/describe.h"

#include <algorithm>
#include <cmath>

#include "core/fault.h"
#include "explore/explore_commands.h"
#include "explore/explore_texts.h"
#include "levels/level_table.h"
#include "solver/potential.h"

namespace numerov::explore {

namespace {

constexpr Colour ink{32, 32, 32};
constexpr Colour frame_ink{90, 90, 90};
constexpr Colour grid_ink{226, 226, 226};
constexpr Colour wave_ink{31, 95, 191};
// The same blue as wave_ink with a fourth component of 70, so earlier tries look fainter than the
// current curve.
constexpr Colour tried_ink{31, 95, 191, 70};
constexpr Colour density_ink{128, 48, 160};
constexpr Colour potential_ink{40, 125, 40};
constexpr Colour energy_ink{214, 39, 40};
constexpr Colour level_ink{30, 50, 110};
constexpr Colour unheld_ink{150, 150, 150};
constexpr Colour exact_ink{40, 160, 60};
constexpr Colour error_ink{176, 0, 32};
constexpr Colour good_ink{20, 110, 40};
constexpr Colour panel_fill{248, 248, 250};

// The index is l: 0 gives s, 3 gives f, 7 gives k because j is left out. There are 17 letters, so
// the last l with a letter is 16.
constexpr std::string_view l_letters = "spdfghiklmnoqrtuv";

std::string_view kind_name(const ExploreTexts& t, PotentialKind kind) {
    const int k = static_cast<int>(kind);
    // A kind outside 0 to 4 falls back to entry 0, which keeps the index inside the table.
    return t.kind_names[k >= 0 && k <= 4 ? k : 0];
}

// For n = 2, l = 1 this gives 2p; for n = 18, l = 17 the letters have run out and it gives n=18.
std::string state_name(int n, int l) {
    if (l >= 0 && l < static_cast<int>(l_letters.size())) return std::to_string(n) + l_letters[static_cast<std::size_t>(l)];
    return "n=" + std::to_string(n);
}

// Collects the items in the order they are to be drawn, so a call made later lies over earlier
// ones. s is the font size in pixels and the unit for most offsets, which lets the figure scale as
// a whole.
struct Builder {
    ViewDescription d;
    double s = 12;

    void box(const PlotFrame& f, Colour fill, Colour stroke) {
        Box box;
        box.corner = {f.left, f.top};
        box.width_px = f.width;
        box.height_px = f.height;
        box.fill = fill;
        box.stroke = stroke;
        d.items.emplace_back(box);
    }
    void line(std::vector<Point> points, Colour c, double width, bool dashed = false) {
        Polyline p;
        p.points = std::move(points);
        p.colour = c;
        p.width_px = width;
        p.dashed = dashed;
        d.items.emplace_back(std::move(p));
    }
    void curve(const std::vector<Point>& points, const PlotFrame& f, Colour c, double width, bool dashed = false) {
        // The curve is cut to the frame first, so one that leaves the frame and comes back becomes
        // several polylines instead of one drawn across the outside.
        for (std::vector<Point>& run : clipped_runs(points, f)) line(std::move(run), c, width, dashed);
    }
    void text(double x, double y, std::string t, double size, Colour c, Anchor anchor = Anchor::Start,
              bool bold = false, bool mono = false) {
        Label label;
        label.at = {x, y};
        label.text = std::move(t);
        label.size_px = size;
        label.colour = c;
        label.anchor = anchor;
        label.bold = bold;
        label.monospace = mono;
        d.items.emplace_back(std::move(label));
    }
    void mark(Point at, double r, Colour c, bool filled = true) {
        Mark m;
        m.centre = at;
        m.radius_px = r;
        m.colour = c;
        m.filled = filled;
        d.items.emplace_back(m);
    }

    // The grid, the frame and the numbered axes of a plot.
    void axes(const PlotFrame& f, bool x_numbers, const std::string& x_title) {
        // White ground first, then the grid, and the outline without fill last, so that grid lines
        // do not run over the frame.
        box(f, Colour{255, 255, 255, 255}, Colour{0, 0, 0, 0});
        // The number of ticks asked for follows the room: one for each six font sizes across and
        // each three down. With s = 12 and a width of 720 that is 720 / 72 = 10.
        const Ticks xt = ticks_for(f.x_min, f.x_max, std::max(3, static_cast<int>(f.width / (s * 6))));
        const Ticks yt = ticks_for(f.y_min, f.y_max, std::max(2, static_cast<int>(f.height / (s * 3))));
        for (double x : xt.values) line({f.at(x, f.y_min), f.at(x, f.y_max)}, grid_ink, 1);
        for (double y : yt.values) line({f.at(f.x_min, y), f.at(f.x_max, y)}, grid_ink, 1);
        // The zero line is drawn only when 0 lies strictly inside the range; at an edge the frame
        // already marks it.
        if (f.y_min < 0 && f.y_max > 0) line({f.at(f.x_min, 0), f.at(f.x_max, 0)}, frame_ink, 1);
        box(f, Colour{0, 0, 0, 0}, frame_ink);
        const double small = s * 0.85;
        for (double y : yt.values) {
            // The small downward shift centres the number on its grid line.
            text(f.left - s * 0.3, f.py(y) + small * 0.35, tick_text(y, yt.step), small, ink, Anchor::End);
        }
        if (x_numbers) {
            for (double x : xt.values) {
                text(f.px(x), f.top + f.height + small * 1.2, tick_text(x, xt.step), small, ink, Anchor::Middle);
            }
            text(f.left + f.width, f.top + f.height + small * 2.4, x_title, small, ink, Anchor::End);
        }
    }
};

std::string energy_text(Stored e) { return round_trip_text(e); }

std::string failure_line(const ExploreState& state, const ExploreTexts& t) {
    const TrialView& v = state.view;
    // A radius too large takes precedence over a recorded failure; with neither the line is empty.
    if (v.radius_too_large) return std::string(t.radius_too_large);
    if (!v.failure.empty()) return std::string(t.fault_prefix) + " " + v.failure;
    return "";
}

std::string header(const ExploreState& state, const ExploreTexts& t) {
    const CalculationInput& in = state.input;
    std::string h = std::string(t.title) + " - " + std::string(kind_name(t, in.kind)) + ":  ";
    // The user's formula has no Z; it is named as written.
    if (in.kind == PotentialKind::Formula && in.user_potential) h += "V(r) = " + in.user_potential->formula();
    else h += "Z = " + round_trip_text(in.nuclear_charge);
    for (Field f : {Field::A, Field::a1, Field::a2, Field::H, Field::D, Field::Electrons}) {
        if (field_applies(state, f)) h += "  " + std::string(field_name(f)) + " = " + field_value_text(state, f);
    }
    h += "  L = " + round_trip_text(in.angular_momentum) + "  N = " + std::to_string(in.point_count) +
         "  Rmax = " + round_trip_text(in.max_radius);
    if (state.zoom != 1) h += "  zoom x" + round_trip_text(state.zoom);
    return h;
}

// The energies the ladder spans: its levels, the exact ones, the trial
// energy and 0.
void ladder_range(const ExploreState& state, double& low, double& high) {
    low = std::min<double>(state.input.energy, 0);
    high = std::max<double>(state.input.energy, 0);
    for (const Level& level : state.ladder) {
        if (level.found) {
            low = std::min<double>(low, level.found->energy);
            high = std::max<double>(high, level.found->energy);  // a formula's may lie above 0
        }
        // The exact energy widens the range even when the level itself was not found, because
        // describe draws its dashed line in that case too.
        if (state.input.kind == PotentialKind::Hydrogenic && level.n > 0) {
            low = std::min<double>(low, hydrogenic_energy(state.input.nuclear_charge, level.n));
        }
    }
    // With nothing below 0 the range would have no depth, so -1 is used. With a trial energy of 0
    // and no levels, low = -1 and high = 0 give a span of 1 and a final range of -1.1 to 0.12.
    if (!(low < 0)) low = -1;
    if (!std::isfinite(low)) low = -1;
    const double span = high - low;
    // Room for the title above 0 and the legend below the lowest level.
    low -= span * 0.10;
    high += span * 0.12;
}

}  // namespace

// All lengths derive from the font size s. For 700 by 460, s = 10, the top is 29 and the bottom
// 460 - 94 = 366. The ladder is 140 wide from x = 553, and the plots run from 49 to 541. The y
// ranges of the wave and the potential are left for describe to set.
ViewLayout layout_of(const ExploreState& state, double w, double h) {
    ViewLayout l;
    const double s = std::clamp(std::min(h / 46, w / 70), 8.0, 14.0);
    l.font_px = s;
    const double margin = s * 0.7;
    const double top = margin + s * 2.2;
    const double row = s * 1.45;
    // Room for the five text lines describe writes at the foot, plus a spare row; the two must be
    // changed together.
    const double info = row * 6 + margin;
    const double bottom = h - info;
    const double ladder_w = std::clamp(w * 0.2, s * 11, w * 0.32);
    l.ladder.left = w - margin - ladder_w;
    l.ladder.top = top;
    l.ladder.width = ladder_w;
    // The lower limits here and below keep the frames from a zero or negative size in a very small
    // window.
    l.ladder.height = std::max(10.0, bottom - top);
    ladder_range(state, l.ladder.y_min, l.ladder.y_max);
    const double left = margin + s * 4.2;
    const double right = l.ladder.left - s * 1.2;
    const double band = s * 2.6;  // the x axis numbers and title below a plot
    // Each plot needs its own band for axis numbers. In the 700 by 460 case 337 - 52 = 285 pixels
    // remain, split into 159.6 for the wave and 125.4 for the potential, and the lower band ends
    // exactly at 366.
    const double available = std::max(20.0, bottom - top - 2 * band);
    l.wave.left = l.potential.left = left;
    l.wave.width = l.potential.width = std::max(10.0, right - left);
    l.wave.top = top;
    l.wave.height = available * 0.56;
    l.potential.top = top + l.wave.height + band;
    l.potential.height = available - l.wave.height;
    // Zooming shortens the radius shown: Rmax 20 at zoom 4 shows 0 to 5. A radius that is not
    // positive, or a quotient that is not finite, gives 1, so the x range always has a width.
    const double reach = state.input.max_radius > 0 ? state.input.max_radius / state.zoom : 1;
    l.wave.x_min = l.potential.x_min = 0;
    l.wave.x_max = l.potential.x_max = std::isfinite(reach) && reach > 0 ? reach : 1;
    return l;
}

std::optional<Stored> ladder_energy_at(const ExploreState& state, double w, double h, Point at) {
    const ViewLayout l = layout_of(state, w, h);
    if (!l.ladder.contains(at)) return std::nullopt;
    // The reverse of the mapping used to draw the ladder, from a pixel height back to an energy.
    return static_cast<Stored>(l.ladder.world_y(at.y));
}

ViewDescription describe(const ExploreState& state, double w, double h) {
    const ExploreTexts& t = explore_texts(state.language);
    ViewLayout l = layout_of(state, w, h);
    Builder b;
    b.s = l.font_px;
    const double s = l.font_px;
    b.d.width_px = w;
    b.d.height_px = h;
    const TrialView& v = state.view;
    const CalculationInput& in = state.input;
    // Taken from the grid that was built, not from the input's point count, because the loops
    // below index that grid and its wave.
    const int n = v.grid.point_count();

    b.text(s * 0.7, s * 0.7 + s * 1.1, header(state, t), s * 1.05, ink, Anchor::Start, true);

    // P(r) or |P|^2, the tried curves under it.
    PlotFrame& wf = l.wave;
    // Applied to the current wave and to the tried curves alike, so switching to the density
    // squares them all on one scale.
    auto value = [&](Stored p) { return state.density ? static_cast<double>(p) * static_cast<double>(p) : static_cast<double>(p); };
    double peak = 0;
    if (v.computed) {
        for (int i = 1; i <= n; ++i) {
            // Only points inside the visible radius count, so zooming in also rescales the height
            // to the part shown.
            if (static_cast<double>(v.grid.radius(i)) <= wf.x_max) peak = std::max(peak, std::fabs(value(v.wave[i])));
        }
    }
    // A wave that is missing, all zero or not finite would leave no usable height, so the peak
    // becomes 1.
    if (!(peak > 0) || !std::isfinite(peak)) peak = 1;
    wf.y_max = peak * 1.1;
    // A density cannot be negative and starts at 0; P(r) gets a symmetric range, for a peak of 0.5
    // from -0.55 to 0.55.
    wf.y_min = state.density ? 0 : -peak * 1.1;
    b.axes(wf, true, std::string(t.radial_axis));
    // Walked backwards, so the entry at the front of the list is drawn last, over the others.
    for (auto it = state.tried.rbegin(); it != state.tried.rend(); ++it) {
        std::vector<Point> points;
        points.reserve(it->r.size() + 1);
        points.push_back(wf.at(0, 0));
        for (std::size_t i = 0; i < it->r.size(); ++i) points.push_back(wf.at(it->r[i], value(it->p[i])));
        b.curve(points, wf, tried_ink, 1.2);
    }
    if (v.computed) {
        std::vector<Point> points;
        points.reserve(static_cast<std::size_t>(n) + 1);
        // The grid's points are read from index 1, so the origin, where P is 0, is added by hand.
        points.push_back(wf.at(0, 0));
        for (int i = 1; i <= n; ++i) points.push_back(wf.at(v.grid.radius(i), value(v.wave[i])));
        b.curve(points, wf, state.density ? density_ink : wave_ink, 2);
    } else {
        b.text(wf.left + wf.width / 2, wf.top + wf.height / 2, failure_line(state, t), s * 1.1, error_ink,
               Anchor::Middle, true);
    }
    b.text(wf.left + wf.width - s * 0.4, wf.top + s * 1.2, std::string(state.density ? t.density_label : t.wave_label),
           s, state.density ? density_ink : wave_ink, Anchor::End, true);

    // The effective potential, the energy across it, the turning points.
    PlotFrame& pf = l.potential;
    // The bound of -0.05 keeps depth negative, so y_min stays below y_max. For an energy of -0.5
    // and a ladder bottom of -0.55, depth is -0.55 and the panel runs from -0.88 to 0.33.
    const double depth = std::min<double>({in.energy, l.ladder.y_min, -0.05});
    pf.y_min = depth * 1.6;
    // An energy above 0 (a formula's states) stays on the panel.
    pf.y_max = std::max<double>(-depth * 0.6, static_cast<double>(in.energy) * 1.25);
    b.axes(pf, true, std::string(t.radial_axis));
    if (n > 0 && v.potential_failure.empty()) {
        std::vector<Point> points;
        points.reserve(static_cast<std::size_t>(n));
        const long double ll = static_cast<long double>(in.angular_momentum) * (in.angular_momentum + 1);
        try {
            for (int i = 1; i <= n; ++i) {
                const Stored r = v.grid.radius(i);
                // Adds the centrifugal term L(L+1)/(2r²) to the potential; for L = 1 at r = 2 it
                // is 2 / 8 = 0.25.
                const long double veff = static_cast<long double>(central_potential(in, r)) + ll / (2.0L * r * r);
                points.push_back(pf.at(r, static_cast<double>(veff)));
                // The test follows the push, so one point beyond the right edge is kept and the
                // clipped curve reaches the frame.
                if (static_cast<double>(r) > pf.x_max) break;
            }
        } catch (const Fault&) {
            // A fault part of the way drops the whole curve; the rest of the panel is still drawn.
            points.clear();
        }
        b.curve(points, pf, potential_ink, 2);
    }
    // Drawn as a curve rather than a line so that it is clipped to the panel.
    b.curve({pf.at(pf.x_min, in.energy), pf.at(pf.x_max, in.energy)}, pf, energy_ink, 1.5, true);
    for (Stored r : v.turning_points) {
        const Point at = pf.at(r, in.energy);
        if (pf.contains(at)) b.mark(at, s * 0.32, energy_ink);
    }
    b.text(pf.left + s * 0.4, pf.top + s * 1.2, std::string(t.potential_label), s, potential_ink, Anchor::Start, true);
    b.text(pf.left + pf.width - s * 0.4, pf.py(in.energy) - s * 0.35, "E = " + energy_text(in.energy), s * 0.9,
           energy_ink, Anchor::End);

    // The ladder.
    const PlotFrame& lf = l.ladder;
    b.box(lf, panel_fill, frame_ink);
    b.text(lf.left + s * 0.4, lf.top + s * 1.2, std::string(t.ladder_title), s, ink, Anchor::Start, true);
    const double line_end = lf.left + lf.width * 0.36;
    const double label_x = lf.left + lf.width * 0.40;
    b.line({{lf.left, lf.py(0)}, {lf.left + lf.width, lf.py(0)}}, frame_ink, 1, true);
    b.text(lf.left + lf.width - s * 0.3, lf.py(0) - s * 0.3, "E = 0", s * 0.8, frame_ink, Anchor::End);
    // Far above any real position, so that the first label passes the distance test.
    double last_label = -1e9;
    const bool exact = in.kind == PotentialKind::Hydrogenic;
    for (const Level& level : state.ladder) {
        if (exact && level.n > 0) {
            const double ey = lf.py(hydrogenic_energy(in.nuclear_charge, level.n));
            b.line({{lf.left + s * 0.3, ey}, {line_end, ey}}, exact_ink, 1.5, true);
        }
        // The exact line above is already drawn by now; only the computed line and its label
        // depend on the level being found.
        if (!level.found) continue;
        const double y = lf.py(level.found->energy);
        const Colour c = level.held ? level_ink : unheld_ink;
        b.line({{lf.left + s * 0.3, y}, {line_end, y}}, c, 2);
        // Labels that would overlap are left out while their lines stay. The distance is measured
        // from the last label written, not the last level; at s = 12 it must be at least 11.4
        // pixels.
        if (std::fabs(y - last_label) >= s * 0.95) {
            std::string label = state_name(level.n, level.angular_momentum) + " " + short_number(level.found->energy, 6);
            b.text(label_x, y + s * 0.3, label, s * 0.8, c, Anchor::Start, false, true);
            last_label = y;
        }
    }
    if (!state.ladder_failure.empty()) {
        b.text(lf.left + s * 0.4, lf.top + lf.height - s * 1.6, state.ladder_failure, s * 0.7, error_ink);
    }
    if (exact) b.text(lf.left + s * 0.4, lf.top + lf.height - s * 0.5, std::string(t.exact_legend), s * 0.8, exact_ink);
    const double ey = lf.py(in.energy);
    if (ey >= lf.top && ey <= lf.top + lf.height) {
        b.line({{lf.left, ey}, {lf.left + lf.width, ey}}, energy_ink, 1.5);
        b.mark({lf.left + s * 0.35, ey}, s * 0.3, energy_ink);
    }

    // The lines of numbers, advice, message and keys.
    const double row = s * 1.45;
    // The baseline of the first of five rows. The branches below must both move y by the same
    // amount, or the message and the keys would jump when a calculation fails.
    double y = h - s * 0.7 - row * 5 - s * 0.2;
    const double x = s * 0.7;
    std::string first = "E = " + energy_text(in.energy) + "   " + std::string(t.step) + " = " + round_trip_text(state.step);
    if (v.computed) {
        first += "   " + std::string(t.nodes) + " = " + std::to_string(v.trial.resolved_nodes) + " (" +
                 std::string(t.wanted) + " " + std::to_string(state.wanted_nodes) + ")   " + std::string(t.origin_end) +
                 " = " + short_number(v.trial.origin_value, 4) +
                 (v.trial.origin_value > 0 ? " (+)" : v.trial.origin_value < 0 ? " (-)" : " (0)");
    }
    b.text(x, y, first, s, ink, Anchor::Start, false, true);
    y += row;
    if (v.computed) {
        std::string_view advice = v.advice == Advice::TooHigh  ? t.too_high
                                  : v.advice == Advice::TooLow ? t.too_low
                                  : v.advice == Advice::OnState ? t.on_state
                                                                : std::string_view{};
        b.text(x, y, std::string(advice), s, v.advice == Advice::OnState ? good_ink : energy_ink, Anchor::Start, true);
        std::string points = v.turning_points.empty() ? std::string(t.no_turning_point) : std::string(t.turning_points);
        // At most four turning points are listed, to keep the row short; the marks on the
        // potential panel are not limited this way.
        for (std::size_t i = 0; i < v.turning_points.size() && i < 4; ++i) {
            points += (i ? ", " : " ") + short_number(v.turning_points[i], 5);
        }
        b.text(x + s * 22, y, points, s, ink, Anchor::Start, false, true);
        y += row;
        b.text(x, y,
               "<r> = " + short_number(v.mean_r) + "   <r²> = " + short_number(v.mean_r2) + "   <1/r> = " +
                   short_number(v.mean_inverse_r) + "   " + std::string(t.peak) + " " +
                   short_number(v.trial.summary.peak_value, 7) + " " + std::string(t.at_radius) + " " +
                   short_number(v.trial.summary.peak_radius, 7),
               s, ink, Anchor::Start, false, true);
    } else {
        b.text(x, y, failure_line(state, t), s, error_ink, Anchor::Start, true);
        // Makes up for the row of mean values, which a failed calculation does not have.
        y += row;
    }
    y += row;
    if (!state.message.empty()) {
        b.text(x, y, state.message, s, state.message_is_error ? error_ink : good_ink, Anchor::Start, false, true);
    }
    y += row;
    // While a field is edited its text takes the place of the key hints, with an underscore as the
    // cursor.
    if (state.edit) {
        b.text(x, y,
               std::string(t.editing) + " " + std::string(field_name(state.edit->field)) + " = [" + state.edit->text +
                   "_]   " + std::string(t.editing_hint),
               s, ink, Anchor::Start, true, true);
    } else {
        b.text(x, y, std::string(t.key_hints), s * 0.9, frame_ink);
    }

    if (state.help) {
        // At most 44 font sizes wide, with two font sizes left free on each side in a narrow
        // window; the height follows the number of help lines. It is appended last so that it
        // covers the plots.
        const double bw = std::min(w - 4 * s, s * 44), bh = row * (static_cast<double>(t.help_lines.size()) + 1.5);
        const PlotFrame hb{(w - bw) / 2, (h - bh) / 2, bw, bh};
        b.box(hb, Colour{255, 255, 255, 240}, frame_ink);
        double hy = hb.top + row;
        for (std::string_view line : t.help_lines) {
            b.text(hb.left + s, hy, std::string(line), s * 0.95, ink);
            hy += row;
        }
    }
    return b.d;
}

}  // namespace numerov::explore
