/*
 * Reads the options of the explore view into an ExploreCommandLine and holds its help text. The
 * option table is built at run time from the solver's own lists of request values and potential
 * kinds, so names added there become options here. The parser starts from the caller's defaults,
 * and the callback changes that copy option by option through set_value or directly. Whether the
 * parameters suit the chosen kind is judged once all options are read, as they may come in any
 * order.
 */
#include "cli/explore_command_line.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cli/program_conventions.h"
#include "formula/formula_potential.h"
#include "solver/calculation_request.h"
#include "solver/potential_kinds.h"
#include "text/answer_parsing.h"
#include "text/file_suffix.h"

namespace numerov {

namespace {

// The calculation's names, as numerov-levels takes them: the kind, the
// point count, the request's values but the energy (an option of its own
// here) and every kind's parameters.
const std::vector<std::string>& calculation() {
    // Built on the first call and never changed afterwards. Both matter: long_options keeps
    // c_str() pointers into these strings, and the parser keeps views of them, so the vector must
    // neither move nor go away.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out{"kind", "points"};
        for (const RequestValue& value : request_values()) {
            // Energy is left out because it has its own id and its own case in the parser; listed
            // here too, it would stand in the option table twice.
            if (value.name != "energy") out.emplace_back(value.name);
        }
        for (const PotentialKindDescription& kind : potential_kinds()) {
            for (const PotentialParameter& parameter : kind.parameters) out.emplace_back(parameter.name);
        }
        return out;
    }();
    return names;
}
// These ids share one number range with the positions in calculation(), which start at 0, and with
// the letters 'V' (86) and 'h' (104). The list of names must therefore stay shorter than 86
// entries, or a name's position would be taken for --version.
enum : int { energy_id = 300, export_id, lang_id, window_id, terminal_id, explore_id, window_refused_id };

const std::vector<option>& long_options() {
    static const std::vector<option> options = [] {
        std::vector<option> list;
        for (std::size_t i = 0; i < calculation().size(); ++i) {
            // The id is the position in calculation(), so the parser can get from the id back to
            // the name: "kind" is 0 and "points" is 1.
            list.push_back({calculation()[i].c_str(), required_argument, nullptr, static_cast<int>(i)});
        }
        list.push_back({"energy", required_argument, nullptr, energy_id});
        list.push_back({"export", required_argument, nullptr, export_id});
        list.push_back({"lang", required_argument, nullptr, lang_id});
        list.push_back({"window", no_argument, nullptr, window_id});
        list.push_back({"terminal", no_argument, nullptr, terminal_id});
        list.push_back({"explore", no_argument, nullptr, explore_id});
        // The window's program's, as it hands the view back (not in --help).
        list.push_back({"after-window-refused", required_argument, nullptr, window_refused_id});
        list.push_back({"help", no_argument, nullptr, 'h'});
        list.push_back({"version", no_argument, nullptr, 'V'});
        // getopt_long finds the end of the table by this row of nulls, so new options go above it.
        list.push_back({nullptr, 0, nullptr, 0});
        return list;
    }();
    return options;
}

}  // namespace

ParsedExploreCommandLine parse_explore_command_line(int argc, char* const argv[], const CalculationInput& defaults) {
    ParsedExploreCommandLine parsed;
    ExploreCommandLine& o = parsed.options;
    CalculationInput input = defaults;
    // Views of the strings in calculation(), which live as long as the program; collected for the
    // check of the kind after the loop.
    std::vector<std::string_view> parameters_given;
    bool console_given = false;
    bool kind_given = false;
    parsed.error = cli::read_options(argc, argv, "hV", long_options().data(), [&](const cli::ReadOption& read) -> std::string {
        switch (read.id) {
        case 'h': o.help = true; return {};
        case 'V': o.version = true; return {};
        // Accepted without effect: asks_for_explore looks for it separately, and here it just must
        // not count as unknown.
        case explore_id: return {};
        case window_refused_id:
            if (read_window_refusal(read.argument, o.handed_over)) return {};
            return "unknown value '" + std::string(read.argument) + "' for '--after-window-refused'";
        case window_id:
        case terminal_id: {
            const ConsoleChoice asked = read.id == window_id ? ConsoleChoice::Window : ConsoleChoice::Terminal;
            // Repeating the same console is allowed; only a different second one is refused.
            // console_given tells a console that was asked for from the initial Automatic.
            if (console_given && o.console != asked) return "--window and --terminal cannot both be given";
            console_given = true;
            o.console = asked;
            return {};
        }
        case lang_id: {
            const auto language = language_named(read.argument);
            if (!language) return "--lang needs es or en, not '" + std::string(read.argument) + "'";
            o.language = language;
            return {};
        }
        case energy_id: {
            const NumberAnswer answer = parse_number_answer(read.argument);
            // Unlike the calculation's values further down, the energy does not pass through
            // set_value, so a text that is no number has to be refused right here.
            if (answer.outcome != NumberAnswer::Outcome::Accepted) {
                return "--energy needs a number, not '" + std::string(read.argument) + "'";
            }
            input.energy = answer.value;
            return {};
        }
        case export_id: {
            const std::string path = read.argument;
            // Only the ending is checked, in capitals or not: "view.SVG" passes. Whether the file
            // can be written is not tested here.
            if (!has_suffix_ignoring_case(path, ".svg") && !has_suffix_ignoring_case(path, ".pdf") &&
                !has_suffix_ignoring_case(path, ".png")) {
                return "--export needs a file name ending in .svg, .pdf or .png, not '" + path + "'";
            }
            o.export_path = path;
            return {};
        }
        default: break;
        }
        // The ids with a case of their own have returned by now, so what is left must be a
        // position in calculation(). The test keeps any other id from indexing outside the list;
        // the sign is checked first because the cast would turn a negative id into a huge one.
        if (read.id < 0 || static_cast<std::size_t>(read.id) >= calculation().size()) {
            return "unknown option '" + read.name + "'";
        }
        const std::string& name = calculation()[static_cast<std::size_t>(read.id)];
        // Caught before the text is read as a number, so that the message can name the word 'auto'
        // itself.
        if (name == "rmax" && std::strcmp(read.argument, "auto") == 0) {
            return "--rmax needs a radius above 0 in the explore view, not 'auto'";
        }
        if (name == "potential") {
            // The user's formula, read where it is given: it implies kind 4,
            // as with numerov-levels, unless --kind says otherwise.
            auto formula = read_formula(read.argument);
            if (const FormulaRefusal* refused = std::get_if<FormulaRefusal>(&formula)) {
                return "--potential needs a formula in r: at character " + std::to_string(refused->position) + ", " +
                       refused->reason + ", not '" + std::string(read.argument) + "'";
            }
            input.user_potential = std::get<std::shared_ptr<const UserPotential>>(formula);
            // "--potential V" alone selects the formula, while "--kind 1 --potential V" keeps kind
            // 1. With the order reversed, the later --kind overwrites the kind set here. The check
            // after the loop then sees both the final kind and the formula's name.
            if (!kind_given) input.kind = PotentialKind::Formula;
            parameters_given.push_back(name);
            return {};
        }
        if (name == "kind") kind_given = true;
        // Read as the dialogue reads numbers; a text that is none fails its
        // value's rule as NaN does.
        const NumberAnswer answer = parse_number_answer(read.argument);
        const Stored value = answer.outcome == NumberAnswer::Outcome::Accepted ? answer.value
                                                                               : std::numeric_limits<Stored>::quiet_NaN();
        if (name == "kind") {
            // The view has no "no potential": an answer that is not one of
            // the kinds 1 ... 4, 0 among them, is refused in the view's words.
            kind_given = true;
            // The order of the two tests matters: set_value has to store the kind before
            // input.kind is compared, or the comparison would see the previous one. It also
            // returns a refusal for a value it does not take, such as the NaN of a text that is no
            // number.
            if (set_value(input, name, value, RequestUse::Search) || input.kind == PotentialKind::None) {
                return "--kind needs 1, 2, 3 or 4 (a formula) in the explore view, not '" +
                       std::string(read.argument) + "'";
            }
            return {};
        }
        // Only names that belong to some kind are noted; values common to the whole calculation
        // have nothing to be matched against the kind.
        if (kind_with_parameter(name) != PotentialKind::None) parameters_given.push_back(name);
        if (const auto refusal = set_value(input, name, value, RequestUse::Search)) {
            return refusal_text(*refusal, "--", "'" + std::string(read.argument) + "'");
        }
        return {};
    });
    // Done after the loop because a parameter may come before its kind, as in "--A 1 --kind 2". A
    // request for help or the version skips it, so that a mismatch does not stand in the way of
    // the answer.
    if (parsed.error.empty() && !o.help && !o.version) {
        if (const auto refusal = refusal_of_kind(input.kind, parameters_given, RequestUse::Search)) {
            parsed.error = refusal_text(*refusal, "--", "");
        }
    }
    // Stored even when there is an error, and then it may hold only part of the options; the
    // caller has to look at error first.
    o.input = input;
    return parsed;
}

// The defaults quoted in this text are typed in by hand, while the parser takes its starting
// values from the caller; a change to one must be made in the other.
std::string explore_help_text() {
    return "Usage: numerov --explore [--window | --terminal] [--lang es|en] [OPTION]...\n"
           "       numerov --explore [OPTION]... --export FILE.svg|FILE.pdf|FILE.png\n"
           "Explore a calculation live: the energy moves and P(r), the effective\n"
           "potential with its turning points, the node count, the end 2P(1) - P(2) at\n"
           "the origin and the ladder of levels (as numerov-levels finds them) follow.\n"
           "Numbers are read as the dialogue reads its answers.\n"
           "\n"
           "      --window, --terminal   where to show it (default: a window where a\n"
           "                      display opens, else the terminal)\n"
           "      --lang L        es (default) or en\n"
           "      --kind K        potential: 1 hydrogen-like (default), 2 Orsenda,\n"
           "                      3 Green-Sellin-Zachor, 4 a formula (--potential)\n"
           "      --charge Z      nuclear charge (default 1)\n"
           "      --A A --a1 a1 --a2 a2     parameters of kind 2 (default 0)\n"
           "      --H H --D D --electrons N parameters of kind 3 (default 0; D not 0)\n"
           "      --potential V   kind 4, V(r) of your own: a formula in r such as\n"
           "                      '0.5*r^2' or '-2*exp(-0.5*r)/r' (+ - * / ^, exp, sqrt,\n"
           "                      log, sin, tanh, abs, ..., _pi), or a preset: harmonic,\n"
           "                      yukawa, woods-saxon, coulomb; its states may lie above 0\n"
           "      --L L           angular momentum, a whole number (default 0)\n"
           "      --points N      point count as the dialogue takes it (default 400: 401)\n"
           "      --rmax R        maximum radius of the grid (default 30)\n"
           "      --energy E      the trial energy (default -0.45)\n"
           "      --export FILE   write the view to FILE (.svg, .pdf or .png) and exit\n"
           "  -h, --help          show this help and exit\n"
           "  -V, --version       show the version and exit\n"
           "\n"
           "Keys: Left/Right the energy by a step (Shift: 10 steps), Up/Down the step,\n"
           "PgUp/PgDn the next level, h homes in on the level with the wanted nodes by\n"
           "bisection, +/- zoom on the origin, d the density, Tab edits the parameters,\n"
           "s saves the results file, p/v/f the view as PNG/SVG/PDF, F1 help, Esc or q\n"
           "leaves.\n"
           "\n"
           "Exit status: 0 when done, 1 when the view or its file could not be made,\n"
           "2 for a wrong command line.\n";
}

}  // namespace numerov
