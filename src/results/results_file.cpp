/*
 * Writes a calculation and its wave function as text lines in a fixed order, from the date and the
 * title through the parameters to the table of points. The potential kind's description supplies
 * its title and its parameter lines. read_results_file takes these lines by position and checks
 * their labels, so a change of order or of a label it checks must be made there too.
 */
#include "results/results_file.h"

#include <string>

#include "text/date_time_text.h"
#include "output/printing.h"
#include "core/version.h"
#include "solver/potential_kinds.h"

namespace numerov {

namespace {

// One header line of a text and a number, as the parameter lines are.
void parameter_line(OutputChannel& file, std::string_view text, Stored value) {
    print_text(file, text);
    print_number(file, value);
    end_line(file);
}

}  // namespace

void write_results_file(OutputChannel& file, Clock& clock, const CalculationInput& input,
                        const RadialGrid& grid, const WaveFunction& p) {
    const std::string date = date_text(clock.now());
    const std::string time = time_text(clock.now());

    print_text(file, date);
    next_zone(file);
    print_text(file, time);
    next_zone(file);
    print_text(file, "version programa: ");
    print_text(file, version_text);
    end_line(file);

    // "Numerov-paso" here and "Numerov -paso" in the banner: the difference
    // is part of both formats.
    print_text(file, "Solucion ecuaci\xA2n Schrodinger por m\x82todo de Numerov-paso variable");
    end_line(file);

    const PotentialKindDescription* kind = description_of(input.kind);
    // Without a description both the title and the parameter lines are left out; the reader allows
    // for that by only peeking where the title would be.
    if (kind) {
        print_text(file, kind->file_title);
        end_line(file);
    }

    print_text(file, "Carga nuclear Z=");
    print_number(file, input.nuclear_charge);
    next_zone(file);
    print_text(file, "Momento angular L=");
    print_number(file, input.angular_momentum);
    print_text(file, " (todos valores en u.a.)");
    end_line(file);

    if (kind) {
        for (const PotentialParameter& parameter : kind->parameters) {
            // The user's formula (never the dialogue's), printable ASCII.
            if (parameter.type == ParameterType::Text) {
                print_text(file, parameter.file_label);
                print_text(file, input.user_potential ? input.user_potential->formula() : "");
                end_line(file);
                continue;
            }
            // The field is a pointer to a member of the input, so the kind's table decides which
            // values are printed and in what order.
            parameter_line(file, parameter.file_label, input.*parameter.field);
        }
    }

    print_text(file, "Energia E=");
    print_number(file, input.energy);
    next_zone(file);
    // A hex escape runs on through all hex digits that follow; here the x and the l end it.
    print_text(file, "Radio m\xA0ximo de c\xA0lculo=");
    print_number(file, input.max_radius);
    end_line(file);

    // N is odd and far below 2^24: exact as a single.
    print_text(file, "Valores de la funci\xA2n de onda radial P(r) en");
    print_number(file, static_cast<Stored>(grid.point_count()));
    print_text(file, " puntos");
    end_line(file);

    print_text(file, "Formato: r(i),P(i) con r(i)=");
    print_number(file, grid.grid_scale());
    print_text(file, "(exp(i/");
    print_number(file, grid.index_scale());
    print_text(file, ")-1)");
    end_line(file);

    // Starts at 1: the formula above gives r(0) = 0, as exp(0) - 1 is 0, and the reader sets P(0)
    // = 0 itself.
    for (int i = 1; i <= grid.point_count(); ++i) {
        print_template_number(file, grid.radius(i));
        // The reader splits the line at its first inner blank, so one must stand between the two
        // numbers.
        print_template_number(file, p[i]);
        end_line(file);
    }
}

}  // namespace numerov
