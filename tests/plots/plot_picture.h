#pragma once
// Expected plot screens, for comparing pixel by pixel with what the plots
// draw, built from the rules as the tests state them: world coordinates
// worked out in long double and rounded once to single, the window mapping
// with halves to even, lines walked by the quarter-pixel rule in its "a
// quarter past" form below, and grid marks as their 12 listed pixels.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "screen/screen_model.h"
#include "solver/radial_grid.h"
#include "solver/wave_function.h"

namespace numerov::testing {

using Pixel = PixelPoint;

class Picture {
public:
    void set(int x, int y, int colour) {
        if (ScreenModel::on_screen(x, y)) m_pixels[static_cast<std::size_t>(y * 640 + x)] = static_cast<std::uint8_t>(colour);
    }
    int at(int x, int y) const { return m_pixels[static_cast<std::size_t>(y * 640 + x)]; }

    // The quarter-pixel line rule: from the left end, one pixel per step
    // along the longer extent M; the other coordinate moves on by one as soon
    // as the ideal line, c·m/M pixels along the shorter extent m at step c,
    // has gone a quarter pixel or more past the pixel it is on. "A quarter
    // past offset k" is c·m/M >= k + 1/4, compared in whole numbers.
    void line(Pixel a, Pixel b, int colour) {
        if (b.x < a.x) std::swap(a, b);
        const long long dx = b.x - a.x, dy = b.y - a.y;
        const long long up_or_down = dy < 0 ? -1 : 1;
        const bool along_x = dx > std::llabs(dy);
        const long long longer = along_x ? dx : std::llabs(dy), shorter = along_x ? std::llabs(dy) : dx;
        long long offset = 0;
        for (long long c = 0; c <= longer; ++c) {
            while (longer > 0 && 4 * c * shorter >= (4 * offset + 1) * longer) ++offset;
            if (along_x) {
                set(static_cast<int>(a.x + c), static_cast<int>(a.y + up_or_down * offset), colour);
            } else {
                set(static_cast<int>(a.x + offset), static_cast<int>(a.y + up_or_down * c), colour);
            }
        }
    }
    // The grid-point mark: 5 pixels in the rows above and below the centre,
    // the pixels 3 left and 3 right in its row.
    void mark(Pixel centre, int colour) {
        for (int dx = -2; dx <= 2; ++dx) {
            set(centre.x + dx, centre.y - 1, colour);
            set(centre.x + dx, centre.y + 1, colour);
        }
        set(centre.x - 3, centre.y, colour);
        set(centre.x + 3, centre.y, colour);
    }

private:
    std::array<std::uint8_t, 640 * 200> m_pixels{};
};

// The window (0, 0)-(right, 175).
struct Window {
    float right = 255;
    float sx = static_cast<float>(639.0L / right);
    float sy = static_cast<float>(199.0L / 175);
    Pixel map(float x, float y) const {
        return {static_cast<int>(std::nearbyint(static_cast<long double>(x) * sx)),
                static_cast<int>(std::nearbyint((175.0L - y) * sy))};
    }
};

inline float single(long double value) { return static_cast<float>(value); }

// A hand-built grid: N = 401, h = 100 and a = Rmax/(exp(4.01) - 1) rounded
// to single.
inline RadialGrid fixture_grid(float max_radius) {
    return RadialGrid(401, 100, single(max_radius / (std::exp(4.01L) - 1)));
}

// P(i) = 2 r e^-r at the grid radii (the hydrogen 1s shape), zero from
// `zero_from` on.
inline WaveFunction fixture_function(const RadialGrid& grid, int zero_from = 100000) {
    WaveFunction p(grid.point_count());
    for (int i = 1; i <= grid.point_count() && i < zero_from; ++i) {
        const long double r = grid.radius(i);
        p[i] = single(2 * r * std::exp(-r));
    }
    return p;
}

inline void draw_ticks(Picture& picture, const Window& window, float bound, float max_radius, float top, float bottom) {
    for (long i = 1; i <= bound; ++i) {
        const float x = single(255.0L * i / max_radius);
        picture.line(window.map(x, top), window.map(x, bottom), 1);
    }
}

// The radial function plot for zoom factor F, showing the points 1 ... M.
inline Picture radial_picture(const RadialGrid& grid, const WaveFunction& p, float max_radius, float zoom, int shown) {
    Picture picture;
    const Window window{single(255.0L / zoom)};
    picture.line(window.map(0, 86), window.map(window.right, 86), 1);
    picture.line(window.map(0, 0), window.map(0, 175), 1);
    draw_ticks(picture, window, single(static_cast<long double>(max_radius) / zoom), max_radius, 88, 84);
    float scale = 0;
    for (int i = 1; i <= shown; ++i) scale = std::max(scale, std::fabs(p[i]));
    if (shown < 1 || scale == 0) return picture;
    std::vector<Pixel> points;
    for (int i = 1; i <= shown; ++i) {
        points.push_back(window.map(single(255.0L * grid.radius(i) / max_radius), single(86 + 86.0L * p[i] / scale)));
    }
    Pixel pen = window.map(0, single(86 + 86 * (2.0L * p[1] - p[2]) / scale));
    for (Pixel point : points) {
        picture.line(pen, point, 4);
        pen = point;
    }
    for (Pixel point : points) picture.mark(point, 2);
    return picture;
}

// The density plot's drawing (the heading is not part of it).
inline Picture density_picture(const RadialGrid& grid, const WaveFunction& p, float peak, float max_radius) {
    Picture picture;
    const Window window{255};
    picture.line(window.map(0, 2), window.map(255, 2), 1);
    picture.line(window.map(0, 0), window.map(0, 175), 1);
    draw_ticks(picture, window, max_radius, max_radius, 4, 0);
    const float scale = single(static_cast<long double>(peak) * peak);
    if (scale == 0) return picture;
    for (int i = 1; i <= grid.point_count(); ++i) {
        const Pixel point = window.map(single(255.0L * grid.radius(i) / max_radius),
                                       single(2 + 173.0L * p[i] * p[i] / scale));
        picture.set(point.x, point.y, 1);
    }
    return picture;
}

// Compares the screen with the picture, except inside the given text area
// (the cells of a heading), where the picture's lit pixels must be lit.
inline ::testing::AssertionResult screen_matches(const ScreenModel& screen, const Picture& picture,
                                                 int text_width_px = 0, int text_height_px = 0) {
    int mismatches = 0;
    std::string first;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool in_text = x < text_width_px && y < text_height_px;
            const bool ok = in_text ? (picture.at(x, y) == 0 || screen.pixel(x, y) == picture.at(x, y))
                                    : screen.pixel(x, y) == picture.at(x, y);
            if (!ok && mismatches++ < 8) {
                first += " (" + std::to_string(x) + "," + std::to_string(y) + "): screen " +
                         std::to_string(screen.pixel(x, y)) + " expected " + std::to_string(picture.at(x, y));
            }
        }
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatches << " pixels differ:" << first;
}

// The columns of the tick marks on the r axis.
inline std::vector<int> tick_columns(const ScreenModel& screen, int top_row, int bottom_row) {
    std::vector<int> columns;
    for (int x = 1; x < 640; ++x) {
        bool all = true;
        for (int y = top_row; y <= bottom_row; ++y) all = all && screen.pixel(x, y) == 1;
        if (all) columns.push_back(x);
    }
    return columns;
}

}  // namespace numerov::testing
