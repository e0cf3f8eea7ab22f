/*
 * Fills a LevelsRequest in two stages. apply_option takes one option at a time, converts its value
 * through the small readers at the top and stores it; an empty result means success, a string is
 * the reason for refusal. What depends on several options waits for check_request, which has to
 * run after the last of them, because options may come in any order. It can also add a state to
 * the request.
 */
#include "levels/levels_request.h"

#include <algorithm>
#include <cmath>

#include "solver/wave_function.h"
#include "text/answer_parsing.h"

namespace numerov {

namespace {

// The bound for n, L and the saved state. The refusal texts below spell out 1000, so they have to
// change with it.
constexpr int largest_state = 1000;

std::optional<Stored> number(std::string_view text) {
    const NumberAnswer answer = parse_number_answer(text);
    if (answer.outcome != NumberAnswer::Outcome::Accepted) return std::nullopt;
    return answer.value;
}

// The value is read as a Stored and passes if it equals its own floor, so 2.5 is refused. The
// range is tested before the cast, since converting a value that does not fit an int is undefined.
std::optional<int> whole(std::string_view text, int least, int most) {
    const auto value = number(text);
    if (!value || *value != std::floor(*value) || *value < Stored(least) || *value > Stored(most)) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::string refusal(std::string_view name, std::string_view needs, std::string_view value) {
    return "--" + std::string(name) + " needs " + std::string(needs) + ", not '" +
           std::string(value) + "'";
}

// The dialogue's point count: 0 means 400, then floor(x/2)*2 + 1.
std::optional<int> point_count(std::string_view text) {
    const auto value = number(text);
    if (!value || *value < 0) return std::nullopt;
    const Stored answer = *value == 0 ? Stored(400) : *value;
    // 400 and 401 both give 200 * 2 + 1 = 401, and 2 gives 3; 1 gives 1, which is refused as too
    // few. The limits are tested on the wide value, before it is narrowed to int.
    const Wide derived = wide_floor(Wide(answer) / 2) * 2 + 1;  // as the dialogue derives N
    if (derived < 3 || derived > WaveFunction::max_point_count) return std::nullopt;
    return static_cast<int>(derived);
}

}  // namespace

CalculationInput LevelsRequest::default_input() {
    CalculationInput input;
    // The count that point_count derives from an answer of 0.
    input.point_count = 401;
    input.kind = PotentialKind::Hydrogenic;
    input.nuclear_charge = 1;
    return input;
}

// Splits at commas and reads each item as one number or a range: "2,4..6" gives 2, 4, 5, 6. One
// bad item refuses the whole list, and repeated numbers are kept.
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
            if (!n || item.empty()) return std::nullopt;
            states.push_back(*n);
        } else {
            const auto from = whole(item.substr(0, dots), 1, largest_state);
            const auto to = whole(item.substr(dots + 2), 1, largest_state);
            // The last two tests refuse a range with an empty side, such as "..5" or "1..",
            // whatever the number rules make of empty text. A falling range such as "5..1" is
            // refused too.
            if (!from || !to || *from > *to || dots == 0 || dots + 2 == item.size()) {
                return std::nullopt;
            }
            for (int n = *from; n <= *to; ++n) states.push_back(n);
        }
        if (comma == std::string_view::npos) break;
        // After a trailing comma start equals the text's length, which find and substr accept; the
        // item is then empty and the list is refused.
        start = comma + 1;
    }
    return states;
}

std::optional<std::string> apply_option(LevelsRequest& request, std::string_view name,
                                        std::string_view value) {
    CalculationInput& input = request.input;
    // The field is written only once the value has been read, so a refused value leaves it as it
    // was.
    auto real = [&](Stored& field) -> std::optional<std::string> {
        const auto v = number(value);
        if (!v) return refusal(name, "a number", value);
        field = *v;
        return std::nullopt;
    };
    if (name == "kind") {
        const auto k = whole(value, 0, 3);
        if (!k) return refusal(name, "1, 2, 3 or 0", value);
        input.kind = potential_kind_of(Stored(*k));
        request.kind_given = true;
        return std::nullopt;
    }
    if (name == "charge") return real(input.nuclear_charge);
    if (name == "A" || name == "a1" || name == "a2" || name == "H" || name == "electrons") {
        // The name is noted, not checked, because --kind may still follow; check_request compares
        // it with the final kind.
        request.kind_options.emplace_back(name);
        // The last branch stands for electrons, which holds only while the condition above lists
        // the same five names.
        Stored& field = name == "A"    ? input.param_A
                        : name == "a1" ? input.param_a1
                        : name == "a2" ? input.param_a2
                        : name == "H"  ? input.param_H
                                       : input.electron_count;
        return real(field);
    }
    if (name == "D") {
        request.kind_options.emplace_back(name);
        const auto v = number(value);
        // With 0 refused here, a param_D of 0 in check_request cannot have come from this option.
        if (!v || *v == 0) return refusal(name, "a number other than 0", value);
        input.param_D = *v;
        return std::nullopt;
    }
    if (name == "L") {
        const auto l = whole(value, 0, largest_state);
        if (!l) return refusal(name, "a whole number from 0 to 1000", value);
        input.angular_momentum = Stored(*l);
        return std::nullopt;
    }
    if (name == "points") {
        const auto n = point_count(value);
        if (!n) return refusal(name, "a count that gives 3 to 32767 points", value);
        input.point_count = *n;
        return std::nullopt;
    }
    if (name == "rmax") {
        if (value == "auto") {
            request.auto_radius = true;
            // Both forms of --rmax set the radius and the flag together, so the last one given
            // wins.
            input.max_radius = 0;
            return std::nullopt;
        }
        const auto v = number(value);
        // Written as a negation so that a NaN, which fails every comparison, is refused as well.
        if (!v || !(*v > 0)) return refusal(name, "a radius above 0 or auto", value);
        input.max_radius = *v;
        request.auto_radius = false;
        return std::nullopt;
    }
    if (name == "n") {
        const auto states = parse_state_list(value);
        if (!states) return refusal(name, "whole numbers from 1 to 1000, as 1,2,3 or 1..5", value);
        // A repeated --n adds to the list: "1" and then "3..4" give 1, 3, 4.
        request.states.insert(request.states.end(), states->begin(), states->end());
        return std::nullopt;
    }
    if (name == "below") {
        const auto v = number(value);
        if (!v || *v > 0) return refusal(name, "an energy of 0 or below", value);
        // Being optional, below tells a given 0 from an option never given.
        request.below = *v;
        return std::nullopt;
    }
    if (name == "format") {
        if (value == "table") request.format = TableFormat::Text;
        else if (value == "tsv") request.format = TableFormat::Tsv;
        else return refusal(name, "table or tsv", value);
        return std::nullopt;
    }
    if (name == "save") {
        if (value.empty()) return refusal(name, "a file name", value);
        request.save_path = std::string(value);
        return std::nullopt;
    }
    if (name == "state") {
        const auto n = whole(value, 1, largest_state);
        if (!n) return refusal(name, "a whole number from 1 to 1000", value);
        request.save_state = *n;
        return std::nullopt;
    }
    return "unknown option --" + std::string(name);
}

std::optional<std::string> check_request(LevelsRequest& request) {
    // The two sides are equal when both options are missing or both are given, so this one test
    // refuses either case.
    if (request.states.empty() == !request.below) {
        return "give either --n (which states) or --below (every state below an energy)";
    }
    for (const std::string& option : request.kind_options) {
        // The names noted by apply_option fall into two groups, and one outside the first belongs
        // to kind 3. A new kind option has to be placed here as well.
        const bool orsenda = option == "A" || option == "a1" || option == "a2";
        const PotentialKind needed = orsenda ? PotentialKind::Orsenda : PotentialKind::GreenSellinZachor;
        if (request.input.kind != needed) {
            return "--" + option + " is a parameter of --kind " + (orsenda ? "2" : "3");
        }
    }
    if (request.input.kind == PotentialKind::GreenSellinZachor && request.input.param_D == 0) {
        return "--kind 3 needs --D, a number other than 0";
    }
    if (request.save_path.has_value() != request.save_state.has_value()) {
        return "--save FILE and --state n go together";
    }
    // A state to be saved has to be among those searched: states 1, 2 with --state 3 become 1, 2,
    // 3. With --below the list stays empty, since the energy decides which states there are.
    if (request.save_state && !request.below &&
        std::find(request.states.begin(), request.states.end(), *request.save_state) ==
            request.states.end()) {
        request.states.push_back(*request.save_state);
    }
    return std::nullopt;
}

}  // namespace numerov
