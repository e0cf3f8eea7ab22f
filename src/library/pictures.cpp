// The screen after each plot, drawn as the dialogue draws it: the graphics
// screen opened with text colour 1 on background 7, cleared, and for the
// first radial plot of a calculation the maximum line above it.
#include <numerov/pictures.h>

#include <functional>
#include <optional>

#include "dialogue/density_heading.h"
#include "dialogue/dialogue_texts.h"
#include "library/library_input.h"
#include "output/printing.h"
#include "output/screen_channel.h"
#include "ports/null_console.h"
#include "services/png_file.h"
#include "plots/density_plot.h"
#include "plots/radial_plot.h"

namespace numerov::api {

namespace {

// Draws a finished calculation on an in-memory screen and hands it out as colour numbers with a
// palette, or as PNG bytes. Each picture function first turns the calculation back into the
// program's grid and wave, then sets up a fresh screen, prints any heading, plots, and copies the
// screen out. The PNG functions work from a Picture alone, so they also accept one the caller has
// made or changed.
struct DialogueScreen {
    ScreenModel screen;
    // Nobody watches these screens: the printing only needs a console to tell.
    NullConsole console;
    // Built from the two members above, so it must stay declared after them: members are
    // initialised in the order of declaration.
    ScreenChannel channel{screen, console};

    DialogueScreen() {
        screen.clear_screen();
        screen.open_graphics_screen();
        screen.set_colours(1, 7);
        screen.clear_screen();
    }

    Picture picture() const {
        Picture out;
        out.pixels.assign(screen.pixels().begin(), screen.pixels().end());
        for (std::size_t i = 0; i < 16; ++i) {
            out.palette[i] = {screen.palette()[i].red, screen.palette()[i].green, screen.palette()[i].blue};
        }
        return out;
    }
};

ScreenModel::Pixels pixels_of(const Picture& picture) {
    // The copy below writes into an array of fixed size, so a longer vector would run past its end
    // and a shorter one would leave the rest 0.
    if (picture.pixels.size() != static_cast<std::size_t>(Picture::width * Picture::height)) {
        throw std::invalid_argument("a picture holds 640 x 200 = 128000 colour numbers");
    }
    ScreenModel::Pixels pixels{};
    std::copy(picture.pixels.begin(), picture.pixels.end(), pixels.begin());
    return pixels;
}

std::array<Rgb, 16> palette_of(const Picture& picture) {
    std::array<Rgb, 16> palette{};
    for (std::size_t i = 0; i < 16; ++i) palette[i] = {picture.palette[i][0], picture.palette[i][1], picture.palette[i][2]};
    return palette;
}

}  // namespace

Picture radial_picture(const Calculation& calculation, float zoom, bool maximum_line) {
    // Written as a negation so that NaN, which fails every comparison, is refused along with 0 and
    // negative factors; infinity needs the second test.
    if (!(zoom > 0) || !std::isfinite(zoom)) {
        throw std::invalid_argument("zoom must be a factor above 0 (the dialogue draws no plot for 0 or less)");
    }
    // Rejects a calculation whose P no longer fits its request before a screen is set up.
    const library::SolvedState state = library::solved_state_of(calculation);
    DialogueScreen page;
    try {
        // Printed before the plot is drawn, with the peak stored in the calculation and not one
        // searched for again in P.
        if (maximum_line) {
            print_text(page.channel, "maximo valor de la funcion ");
            print_number(page.channel, calculation.peak);
            print_text(page.channel, " en r=");
            print_number(page.channel, calculation.peak_r);
            end_line(page.channel);
        }
        draw_radial_plot(page.screen, state.grid, state.wave, state.input.max_radius, zoom);
    } catch (const Fault& fault) {
        library::raise_error(fault);
    }
    // The picture holds copies of the pixels and palette, so it outlives the page, which ends with
    // this call.
    return page.picture();
}

Picture density_picture(const Calculation& calculation) {
    const library::SolvedState state = library::solved_state_of(calculation);
    DialogueScreen page;
    try {
        // The dialogue's own page, in its default language.
        start_density_page(page.channel, spanish_texts().density_heading);
        draw_density_plot(page.screen, state.grid, state.wave, state.summary, state.input.max_radius);
    } catch (const Fault& fault) {
        library::raise_error(fault);
    }
    return page.picture();
}

std::vector<std::uint8_t> shown_png(const Picture& picture) {
    return shown_screen_png_bytes(pixels_of(picture), palette_of(picture));
}

std::vector<std::uint8_t> raw_png(const Picture& picture) {
    return screen_png_bytes(pixels_of(picture), palette_of(picture));
}

}  // namespace numerov::api
