/*
 * Runs the interactive session as one fixed sequence: banner, point count, potential, then loops
 * over angular momentum, energy, radius and zoom, and last the results file. Answers go into
 * m_input; a calculation turns them into m_grid, m_wave and m_summary, which the plots and the
 * results file read afterwards. The order matters, since the point count sizes the wave before any
 * calculation and plots follow only a calculation that succeeded. Nothing is caught here, so a
 * fault ends the sequence where it arises.
 */
#include "dialogue/program_flow.h"

#include <cmath>

#include "core/fault.h"
#include "output/results_channel.h"
#include "dialogue/key_wait.h"
#include "output/printing.h"
#include "output/screen_calculation_report.h"
#include "core/version.h"
#include "dialogue/density_heading.h"
#include "plots/density_plot.h"
#include "plots/radial_plot.h"
#include "results/results_file.h"
#include "solver/calculation_request.h"
#include "solver/numerov.h"
#include "solver/potential_kinds.h"

namespace numerov {

namespace {

using Form = QuestionForm;

}  // namespace

void ProgramFlow::print_line(std::string_view text) {
    print_text(m_screen, text);
    end_line(m_screen);
}

void ProgramFlow::start_screen() {
    ScreenModel& screen = m_screen.screen();
    screen.clear_screen();
    screen.open_graphics_screen();
    screen.set_colours(1, 7);
    print_line(m_texts.title);
    print_text(m_screen, m_texts.maker);
    print_line(version_text);
    print_line("");
}

void ProgramFlow::ask_point_count() {
    for (;;) {
        const Stored answer = m_dialogue.ask_number(m_texts.point_count_question, Form::QuestionMark);
        const Wide count = derived_point_count(answer);
        // The array P cannot be made past its size; a count it can hold but
        // the plot cannot use is asked again.
        if (count < 0 || count > WaveFunction::max_point_count) {
            throw Fault(message::subscript_out_of_range);
        }
        if (const std::optional<int> n = point_count_of(answer)) {
            m_input.point_count = *n;
            m_wave = WaveFunction(m_input.point_count);
            return;
        }
        m_dialogue.refuse();
    }
}

void ProgramFlow::ask_potential() {
    print_line(m_texts.potential_menu_heading);
    for (const PotentialKindTexts& kind : m_texts.potential_kinds) print_line(kind.menu_line);
    // The question text is empty because the menu lines just printed stand in for it.
    m_input.kind = potential_kind_of(m_dialogue.ask_number("", Form::QuestionMark));
    m_input.nuclear_charge = m_dialogue.ask_number(m_texts.nuclear_charge_question, Form::Plain);
    const PotentialKindDescription* kind = description_of(m_input.kind);
    const PotentialKindTexts* texts = kind_texts(m_texts, m_input.kind);
    if (kind && texts) {
        // The solver's parameters and the dialogue's questions are two tables matched by index, so
        // their order must agree; the shorter one bounds the loop. Each entry's field is a pointer
        // to member that selects where in m_input the answer goes.
        for (std::size_t i = 0; i < kind->parameters.size() && i < texts->parameter_questions.size(); ++i) {
            m_input.*kind->parameters[i].field = m_dialogue.ask_number(texts->parameter_questions[i], Form::Plain);
        }
    }
}

bool ProgramFlow::calculate() {
    m_input.max_radius = m_dialogue.ask_number(m_texts.max_radius_question, Form::Plain);
    m_grid = make_radial_grid(m_input.point_count, m_input.max_radius, m_grid);
    // A radius too large is found before the integration, so m_summary and the calculation count
    // still belong to the previous calculation when false is returned.
    if (!compute_seeds(m_input, m_grid, m_wave)) {
        print_line(m_texts.radius_too_large);
        return false;
    }
    ScreenCalculationReport report(m_screen, m_texts.calculation_headers);
    integrate_inward(m_input, m_grid, m_wave, report);
    m_summary = normalise_and_find_peak(m_grid, m_wave, report);
    // Raised once per successful calculation, so its zoomed radial plots and its density plot all
    // report the same number.
    ++m_calculation_count;

    m_screen.screen().clear_screen();
    print_text(m_screen, m_texts.peak_value_label);
    print_number(m_screen, m_summary.peak_value);
    print_text(m_screen, m_texts.peak_radius_label);
    print_number(m_screen, m_summary.peak_radius);
    end_line(m_screen);
    return true;
}

void ProgramFlow::show_radial_plots() {
    m_zoom_factor = 1;
    for (;;) {
        draw_radial_plot(m_screen.screen(), m_grid, m_wave, m_input.max_radius, m_zoom_factor);
        m_screen.console().let_events_run();
        m_screen.console().plot_finished({PlotKind::Radial, m_calculation_count, m_zoom_factor});
        // Zooming redraws the same wave without a new calculation. An answer of 2 draws again at
        // factor 2; 0 or a negative answer ends the loop and puts the factor back to 1.
        m_zoom_factor = m_dialogue.ask_number(m_texts.zoom_question, Form::QuestionMark);
        if (m_zoom_factor <= 0) {
            m_zoom_factor = 1;
            return;
        }
        m_screen.screen().clear_screen();
    }
}

bool ProgramFlow::keep_energy() {
    const Stored candidate = m_dialogue.ask_number(m_texts.new_energy_question, Form::QuestionMark);
    // Only a negative answer counts as a new energy: -0.5 replaces the old one, while 0 or more
    // keeps it and ends the search.
    if (candidate < 0) {
        m_input.energy = candidate;
        return false;
    }
    return true;
}

void ProgramFlow::show_density() {
    start_density_page(m_screen, m_texts.density_heading);
    draw_density_plot(m_screen.screen(), m_grid, m_wave, m_summary, m_input.max_radius);
    m_screen.console().let_events_run();
    m_screen.console().plot_finished({PlotKind::Density, m_calculation_count, 1});
    wait_for_key(m_screen.console());
}

void ProgramFlow::save_results() {
    const std::string name =
        m_dialogue.ask_text(m_texts.file_name_question, Form::QuestionMark);
    // An empty name means no results file, and nothing is opened.
    if (name.empty()) return;
    // The file's one owner: closed here on the way through, where a fault of
    // the last write-out is reported, and by the channel's destructor on a
    // way out past a failed write.
    const std::unique_ptr<ResultsFileChannel> file = open_output_file(m_files, name);
    write_results_file(*file, m_clock, m_input, m_grid, m_wave);
    file->close();
    // A quit signal that came while a regular file was written was held so
    // that the file is whole; it is answered now.
    m_screen.console().let_events_run();
}

void ProgramFlow::run() {
    start_screen();
    ask_point_count();
    ask_potential();
    // The point count and the potential are asked before this loop, so another calculation reuses
    // them.
    do {
        m_input.angular_momentum = m_dialogue.ask_number(m_texts.angular_momentum_question, Form::Plain);
        m_input.energy = m_dialogue.ask_number(m_texts.energy_question, Form::Plain);
        for (;;) {
            // A refused radius and a new energy both lead back to the radius question, with the
            // angular momentum unchanged.
            if (!calculate()) continue;
            show_radial_plots();
            if (keep_energy()) break;
        }
        show_density();
    } while (m_dialogue.ask_text(m_texts.other_calculation_question, Form::QuestionMark) == "s");
    save_results();
}

}  // namespace numerov
