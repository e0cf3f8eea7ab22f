#pragma once

#include "dialogue/dialogue.h"
#include "dialogue/dialogue_texts.h"
#include "output/screen_channel.h"
#include "ports/clock.h"
#include "ports/file_system.h"
#include "solver/calculation_input.h"
#include "solver/radial_grid.h"
#include "solver/wave_function.h"

namespace numerov {

// The run from the banner to the file name: every question in its order,
// the calculation after each radius, the plots and the loops that return to
// the radius, the energy or the angular momentum. It returns at the normal
// end, with the results file written and closed; faults and breaks leave it
// as exceptions.
class ProgramFlow {
public:
    ProgramFlow(ScreenChannel& screen, Clock& clock, FileSystem& files, const DialogueTexts& texts)
        : m_screen(screen), m_texts(texts), m_dialogue(screen, texts), m_clock(clock), m_files(files) {}

    void run();

private:
    void start_screen();
    void print_line(std::string_view text);
    void ask_point_count();
    void ask_potential();
    bool calculate();  // false when the radius is too large
    void show_radial_plots();
    bool keep_energy();  // false when a new energy was given
    void show_density();
    void save_results();

    ScreenChannel& m_screen;
    const DialogueTexts& m_texts;
    Dialogue m_dialogue;
    Clock& m_clock;
    FileSystem& m_files;

    CalculationInput m_input;
    RadialGrid m_grid;
    WaveFunction m_wave;
    SolutionSummary m_summary;
    Stored m_zoom_factor = 0;
    int m_calculation_count = 0;  // calculations that reached their plots
};

}  // namespace numerov
