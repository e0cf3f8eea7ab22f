/*
 * Turns argv into a LevelsRequest, or into the one line that says why it is refused. A single list
 * of valued options is built first and the getopt table is made from it position by position, so
 * the id getopt returns leads back to the entry that says how to store the value. The handler
 * given to read_options sets the help or version flag or hands the option to apply, whose
 * non-empty answer ends the reading. Checks that concern several options at once wait until all
 * have been read. The calculation's values pass through as text, unread.
 */
#include "cli/levels_command_line.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cli/program_conventions.h"
#include "solver/calculation_request.h"
#include "text/answer_parsing.h"

namespace numerov {

namespace {

// The options with a value; their getopt value is their place here. The
// calculation's own (every request value and every kind's parameter) come
// from the kinds table.
enum class Valued { Calculation, Rmax, States, Below, Format, Save, State };
// The name is owned here because the getopt table keeps only a pointer to its characters.
struct ValuedOption {
    std::string name;
    Valued what;
};

// The position in this list becomes the getopt id: with ten calculation options, "n" gets id 10.
// Since read_options takes ids 58 (':') and 63 ('?') as errors, the list must not grow beyond 58
// entries.
std::vector<ValuedOption> valued_options(const std::vector<std::string>& calculation_options) {
    std::vector<ValuedOption> list;
    for (const std::string& name : calculation_options) {
        list.push_back({name, name == "rmax" ? Valued::Rmax : Valued::Calculation});
    }
    for (const auto& [name, what] : {std::pair{"n", Valued::States}, {"below", Valued::Below},
                                     {"format", Valued::Format}, {"save", Valued::Save}, {"state", Valued::State}}) {
        list.push_back({name, what});
    }
    return list;
}

// The entries borrow the characters of the names in `valued`, which must therefore outlive the
// table and stay unchanged. The null flag makes getopt_long return the last field as the id.
std::vector<option> long_options(const std::vector<ValuedOption>& valued) {
    std::vector<option> list;
    for (std::size_t i = 0; i < valued.size(); ++i) {
        list.push_back({valued[i].name.c_str(), required_argument, nullptr, static_cast<int>(i)});
    }
    list.push_back({"help", no_argument, nullptr, 'h'});
    list.push_back({"version", no_argument, nullptr, 'V'});
    // The all-zero entry ends the table for getopt_long and for the search by name in
    // read_options.
    list.push_back({nullptr, 0, nullptr, 0});
    return list;
}

std::string refusal(std::string_view name, std::string_view needs, std::string_view value) {
    return "--" + std::string(name) + " needs " + std::string(needs) + ", not '" + std::string(value) + "'";
}

// Both bounds are inclusive and are tested before the cast, so the value always fits an int. A
// fraction differs from its floor (2.5 against 2) and is refused, not rounded.
std::optional<int> whole(std::string_view text, int least, int most) {
    const NumberAnswer answer = parse_number_answer(text);
    const Stored value = answer.value;
    if (answer.outcome != NumberAnswer::Outcome::Accepted || value != std::floor(value) || value < Stored(least) ||
        value > Stored(most)) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// One option of numerov-levels' own, or the calculation's kept as given.
std::string apply(LevelsRequest& request, const ValuedOption& option, std::string_view value) {
    switch (option.what) {
    case Valued::Calculation:
        // A repeated option is appended again, not replaced: --L 1 --L 2 leaves both entries in
        // that order.
        request.answers.emplace_back(option.name, value);
        return {};
    case Valued::Rmax:
        // The word auto is kept out of the answers, as it is no number for the library to read;
        // any other text switches auto off and goes on unchecked.
        request.auto_radius = value == "auto";
        if (!request.auto_radius) request.answers.emplace_back(option.name, value);
        return {};
    case Valued::States: {
        const auto states = parse_state_list(value);
        if (!states) return refusal(option.name, "whole numbers from 1 to 1000, as 1,2,3 or 1..5", value);
        // Several --n add up, duplicates included: --n 1,2 --n 2..3 gives 1,2,2,3.
        request.states.insert(request.states.end(), states->begin(), states->end());
        return {};
    }
    case Valued::Below: {
        const NumberAnswer answer = parse_number_answer(value);
        // Only text that is no number is refused at this point. The sign is not tested, so the
        // text is kept beside the value for a later refusal to quote.
        if (answer.outcome != NumberAnswer::Outcome::Accepted) return refusal(option.name, "an energy of 0 or below", value);
        request.below = answer.value;
        request.below_text = std::string(value);
        return {};
    }
    case Valued::Format:
        if (value == "table") request.format = TableFormat::Text;
        else if (value == "tsv") request.format = TableFormat::Tsv;
        else return refusal(option.name, "table or tsv", value);
        return {};
    case Valued::Save:
        if (value.empty()) return refusal(option.name, "a file name", value);
        request.save_path = std::string(value);
        return {};
    case Valued::State: {
        const auto n = whole(value, 1, largest_state);
        // The limit is spelled out here and in the refusal of --n, so a change to largest_state
        // has to reach both.
        if (!n) return refusal(option.name, "a whole number from 1 to 1000", value);
        request.save_state = *n;
        return {};
    }
    }
    return {};
}

// The checks across numerov-levels' own options; the calculation's are the
// library's.
std::string check_own(LevelsRequest& request) {
    // An accepted --n holds at least one state, so an empty list means it was not given. The two
    // sides are equal when neither option was given (true, true) and when both were (false,
    // false).
    if (request.states.empty() == !request.below) {
        return "give either --n (which states) or --below (every state below an energy)";
    }
    if (request.save_path.has_value() != request.save_state.has_value()) {
        return "--save FILE and --state n go together";
    }
    // The state to save must be among those calculated, so it is added at the end when missing:
    // --n 1,2 with --state 4 gives 1,2,4. With --below the list stays empty, because the energy
    // chooses the states.
    if (request.save_state && !request.below &&
        std::find(request.states.begin(), request.states.end(), *request.save_state) == request.states.end()) {
        request.states.push_back(*request.save_state);
    }
    return {};
}

}  // namespace

// Cuts the text at its commas and reads each item as a number or a range; one bad item refuses the
// whole list. "2,4..6" gives 2,4,5,6; nothing is sorted and duplicates stay.
std::optional<std::vector<int>> parse_state_list(std::string_view text) {
    std::vector<int> states;
    if (text.empty()) return std::nullopt;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::size_t dots = item.find("..");
        if (dots == std::string_view::npos) {
            const auto n = whole(item, 1, largest_state);
            // Emptiness has its own test, so refusing "1,,2" does not depend on what the number
            // parser makes of an empty text.
            if (!n || item.empty()) return std::nullopt;
            states.push_back(*n);
        } else {
            const auto from = whole(item.substr(0, dots), 1, largest_state);
            const auto to = whole(item.substr(dots + 2), 1, largest_state);
            // A range needs both ends, in rising order: "..5", "3.." and "5..3" are refused, while
            // "4..4" is the single state 4.
            if (!from || !to || *from > *to || dots == 0 || dots + 2 == item.size()) {
                return std::nullopt;
            }
            for (int n = *from; n <= *to; ++n) states.push_back(n);
        }
        if (comma == std::string_view::npos) break;
        // After a trailing comma this equals the text's length, which substr still allows; the
        // next item is then empty and the list is refused.
        start = comma + 1;
    }
    return states;
}

LevelsCommandLine parse_levels_command_line(int argc, char* const argv[],
                                            const std::vector<std::string>& calculation_options) {
    // Declared before the getopt table and never changed, since the table points into its strings
    // and the handler indexes it by id.
    const std::vector<ValuedOption> valued = valued_options(calculation_options);
    const std::vector<option> options = long_options(valued);
    LevelsCommandLine parsed;
    parsed.error = cli::read_options(argc, argv, "hV", options.data(), [&](const cli::ReadOption& read) -> std::string {
        if (read.id == 'h') {
            // Reading goes on after --help and --version, so a bad option later on the line is
            // still refused.
            parsed.help = true;
            return {};
        }
        if (read.id == 'V') {
            parsed.version = true;
            return {};
        }
        // Keeps the index below within the list, whatever id arrives.
        if (read.id < 0 || static_cast<std::size_t>(read.id) >= valued.size()) {
            return "unknown option '" + read.name + "'";
        }
        return apply(parsed.request, valued[static_cast<std::size_t>(read.id)], read.argument);
    });
    // Help and version need no request; a bad request is refused only when
    // neither was asked for, as with numerov.
    if (parsed.error.empty() && !parsed.help && !parsed.version) parsed.error = check_own(parsed.request);
    return parsed;
}

// Names, defaults and limits are typed out in this text, so a change to the options or their
// ranges has to be made here as well.
std::string levels_help_text() {
    return "Usage: numerov-levels (--n LIST | --below E) [OPTION]...\n"
           "       numerov-levels --help | --version\n"
           "Find the bound-state energies at which numerov's by-hand search converges:\n"
           "where 2P(1) - P(2), the start of the radial plot, vanishes and P(r) has\n"
           "n - L - 1 nodes. Numbers are read as the dialogue reads its answers.\n"
           "\n"
           "The calculation (the dialogue's answers):\n"
           "      --kind K        potential: 1 hydrogen-like (default), 2 Orsenda,\n"
           "                      3 Green-Sellin-Zachor, 4 a formula (--potential), 0 none\n"
           "      --charge Z      nuclear charge (default 1)\n"
           "      --A A --a1 a1 --a2 a2     parameters of kind 2 (default 0)\n"
           "      --H H --D D --electrons N parameters of kind 3 (default 0; D not 0)\n"
           "      --potential V   kind 4, V(r) of your own: a formula in r such as\n"
           "                      '0.5*r^2' or '-2*exp(-0.5*r)/r' (+ - * / ^, exp, sqrt,\n"
           "                      log, sin, tanh, abs, ..., _pi), or a preset: harmonic,\n"
           "                      yukawa, woods-saxon, coulomb; its states may lie above 0\n"
           "      --L L           angular momentum, a whole number (default 0)\n"
           "      --points N      point count as the dialogue takes it (default 400: 401)\n"
           "      --rmax R|auto   maximum radius of the grid; auto (the default) gives\n"
           "                      each state its own, where its tail has decayed by e^-5\n"
           "                      beyond its outer turning point\n"
           "Which states:\n"
           "      --n LIST        principal quantum numbers n > L: 1,2,3 or 1..5\n"
           "      --below E       every state of that L with an energy below E (E <= 0)\n"
           "Output:\n"
           "      --format F      table (default) or tsv (shortest round-trip numbers)\n"
           "      --save FILE --state n   also write the dialogue's results file of state n\n"
           "  -h, --help          show this help and exit\n"
           "  -V, --version       show the version and exit\n"
           "\n"
           "A state whose tail has decayed by less than e^-3 between its outer turning\n"
           "point and Rmax is not held by that Rmax: its line says so and names the\n"
           "Rmax it needs. A state whose energy moves by more than 0.5 % on twice or\n"
           "four times the points is not resolved by the points: its line says so and\n"
           "names the --points it needs.\n"
           "\n"
           "Exit status: 0 when every state was found, 1 when one was not (or not held\n"
           "by its Rmax, or not resolved by its points) or an output could not be\n"
           "written, 2 for a wrong command line.\n";
}

}  // namespace numerov
