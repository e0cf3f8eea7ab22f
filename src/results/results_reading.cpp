/*
 * Parses a saved solution line by line, in the order write_results_file prints it. A cursor over
 * the bytes hands out and counts the lines, and small helpers cut the numbers from between fixed
 * labels. The potential kind found from the title decides which parameter lines are expected next,
 * and the point count how many table lines. The first mismatch throws UnreadableResults, so no
 * partly filled result reaches the caller.
 */
#include "results/results_reading.h"

#include <optional>
#include <string>
#include <tuple>

#include "solver/calculation_request.h"
#include "solver/potential_kinds.h"
#include "text/answer_parsing.h"

namespace numerov {

namespace {

// The header's fixed texts, as results_file.cpp writes them.
constexpr std::string_view title_start = "Solucion ecuaci";
constexpr std::string_view charge_label = "Carga nuclear Z=";
constexpr std::string_view momentum_label = "Momento angular L=";
constexpr std::string_view units_note = " (todos valores en u.a.)";
constexpr std::string_view energy_label = "Energia E=";
constexpr std::string_view radius_label = "Radio m\xA0ximo de c\xA0lculo=";
constexpr std::string_view points_label = "Valores de la funci\xA2n de onda radial P(r) en";
constexpr std::string_view points_end = " puntos";

// A cursor over bytes it does not own: they must outlive it and the views it returns. The count
// grows with each line taken, even past the end, so a refusal names the line taken last.
class Lines {
public:
    explicit Lines(std::string_view bytes) : m_rest(bytes) {}

    // The next line without its line end; empty at the end of the bytes.
    std::string_view next() {
        ++m_number;
        const std::size_t end = m_rest.find('\n');
        std::string_view line = m_rest.substr(0, end);
        // Past the last line the rest stays empty, so a file cut short shows up as an empty line
        // that fails the next label or table check.
        m_rest = end == std::string_view::npos ? std::string_view{} : m_rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }
    // Neither moves on nor counts, so the same line can still be taken by next().
    std::string_view peek() const {
        std::string_view line = m_rest.substr(0, m_rest.find('\n'));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }
    int number() const { return m_number; }

    [[noreturn]] void refuse(std::string_view what) const {
        throw UnreadableResults("line " + std::to_string(m_number) + " is not " + std::string(what));
    }

private:
    std::string_view m_rest;
    int m_number = 0;
};

std::string_view trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    // Text of blanks alone has no last character to measure from.
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// One number, without the blanks inside that an answer may have.
std::optional<Stored> finite_number(std::string_view text) {
    const std::string_view number = trimmed(text);
    if (number.empty() || number.find(' ') != std::string_view::npos) return std::nullopt;
    const NumberAnswer answer = parse_number_answer(number);
    if (answer.outcome != NumberAnswer::Outcome::Accepted) return std::nullopt;
    return answer.value;
}

// "<label><number><rest>": the number between the label and the rest.
Stored labelled(Lines& lines, std::string_view line, std::string_view label, std::string_view rest,
                std::string_view what) {
    // The length test comes before the subtraction below, which would wrap on a short line, and it
    // keeps the label and the rest from sharing characters.
    if (line.substr(0, label.size()) != label || line.size() < label.size() + rest.size() ||
        line.substr(line.size() - rest.size()) != rest) {
        lines.refuse(what);
    }
    const std::optional<Stored> value = finite_number(line.substr(label.size(), line.size() - label.size() - rest.size()));
    if (!value) lines.refuse(std::string(what) + " (its number is not a finite number)");
    return *value;
}

// "<label1><number> ... <label2><number><end>" on one line.
std::pair<Stored, Stored> two_labelled(Lines& lines, std::string_view line, std::string_view first,
                                       std::string_view second, std::string_view end, std::string_view what) {
    // Searching for the second label makes the width of the gap before it unimportant: the blanks
    // stay with the first number and are trimmed there.
    const std::size_t at = line.find(second);
    if (at == std::string_view::npos) lines.refuse(what);
    const Stored a = labelled(lines, line.substr(0, at), first, "", what);
    const Stored b = labelled(lines, line.substr(at), second, end, what);
    return {a, b};
}

}  // namespace

ResultsRead read_results_file(std::string_view bytes) {
    Lines lines(bytes);
    ResultsRead read;
    CalculationInput& input = read.input;
    lines.next();  // the date, the time and the version
    if (lines.next().substr(0, title_start.size()) != title_start) {
        throw UnreadableResults("not a numerov results file (line 2 is not its title)");
    }
    const std::string_view title = trimmed(lines.peek());
    for (const PotentialKindDescription& kind : potential_kinds()) {
        if (kind.file_title == title) input.kind = kind.kind;
    }
    if (input.kind != PotentialKind::None) lines.next();
    const std::string_view charge_line = lines.next();
    std::tie(input.nuclear_charge, input.angular_momentum) =
        two_labelled(lines, charge_line, charge_label, momentum_label, units_note, "the charge line");
    if (const PotentialKindDescription* kind = description_of(input.kind)) {
        for (const PotentialParameter& parameter : kind->parameters) {
            // A formula needs the expression library, which this layer has not.
            if (parameter.type == ParameterType::Text) {
                throw UnreadableResults("a results file of a user's own potential (its formula is not read back)");
            }
            const std::string_view line = lines.next();
            const std::string what = "the line of the parameter " + std::string(parameter.name) + " (\"" +
                                     std::string(trimmed(parameter.file_label)) + "\")";
            // Label and line are trimmed alike, so outer blanks in the description's label do not
            // matter.
            const std::string_view label = trimmed(parameter.file_label);
            input.*parameter.field = labelled(lines, trimmed(line), label, "", what);
        }
    }
    const std::string_view energy_line = lines.next();
    std::tie(input.energy, input.max_radius) =
        two_labelled(lines, energy_line, energy_label, radius_label, "", "the energy line");
    const Stored count = labelled(lines, lines.next(), points_label, points_end, "the point count line");
    const std::optional<int> n = point_count_of(count);
    // The count must come back from the conversion unchanged, or the table would be read with
    // another length than the file states.
    if (!n || Stored(*n) != count) lines.refuse("the point count line (an odd count of 3 to 32767 points)");
    input.point_count = *n;
    lines.next();  // the grid's formula
    // One entry more than N, so that the index is the grid's i: N = 3 gives four entries, the loop
    // fills 1 to 3 and P(0) stays 0.
    read.p.assign(static_cast<std::size_t>(*n) + 1, 0);
    for (int i = 1; i <= *n; ++i) {
        const std::string_view line = trimmed(lines.next());
        // As the line is trimmed, the first blank is the one after r(i). In "0.5  0.25" the gap is
        // at 3, and the blanks left before 0.25 are trimmed by finite_number.
        const std::size_t gap = line.find(' ');
        const std::string what = "table line " + std::to_string(i) + " of " + std::to_string(*n) + ", r(i) P(i)";
        if (gap == std::string_view::npos) lines.refuse(what);
        const std::optional<Stored> r = finite_number(line.substr(0, gap));
        const std::optional<Stored> p = finite_number(line.substr(gap));
        // r(i) is only checked to be a number, neither kept nor compared with the grid. A third
        // number is refused too, as it leaves a blank inside the second text.
        if (!r || !p) lines.refuse(what + " as two finite numbers");
        read.p[static_cast<std::size_t>(i)] = *p;
    }
    // Whatever follows table line N is not looked at.
    return read;
}

}  // namespace numerov
