#include "formula/formula_potential.h"

#include <muParser.h>

#include <algorithm>
#include <array>
#include <limits>
#include <mutex>
#include <optional>

namespace numerov {

namespace {

constexpr std::array<FormulaPreset, 4> presets{{
    {"harmonic", "0.5*r^2", "the harmonic well r^2/2: E = 2 nodes + L + 3/2"},
    {"yukawa", "-2*exp(-0.5*r)/r", "a screened Coulomb (Yukawa) well, charge 2, screening length 2 bohr"},
    {"woods-saxon", "-10/(1+exp((r-2)/0.3))", "a Woods-Saxon well 10 hartree deep, radius 2 bohr, edge 0.3 bohr"},
    {"coulomb", "-1/r", "the hydrogen atom's -1/r, as kind 1 with Z = 1"},
}};

// Longer formulas are no one's potential and only feed the parser's worst cases.
constexpr std::size_t longest_formula = 1000;

// One parser for the formula; muparser's evaluation keeps its stack and r in
// the parser, so calls from several threads take turns.
class MuparserPotential final : public UserPotential {
public:
    explicit MuparserPotential(std::string formula) : m_formula(std::move(formula)) {
        m_parser.DefineVar("r", &m_r);
        m_parser.SetExpr(m_formula);
    }

    // Evaluated once here, so that every fault of the formula's text is
    // met when it is read, not in the middle of a calculation; false for
    // several formulas apart by commas.
    bool check() {
        m_r = 1;
        m_parser.Eval();
        return m_parser.GetNumResults() == 1;
    }

    double value_at(double r) const override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_r = r;
        try {
            return m_parser.Eval();
        } catch (const mu::Parser::exception_type&) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    }

    const std::string& formula() const override { return m_formula; }

private:
    std::string m_formula;
    mutable double m_r = 1;
    mutable mu::Parser m_parser;
    mutable std::mutex m_mutex;
};

bool printable_ascii(std::string_view text, std::size_t& bad) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 0x7e) {
            bad = i;
            return false;
        }
    }
    return true;
}

// An "=" that is not part of ==, <=, >= or != assigns to r: the formula may
// only read it.
std::optional<std::size_t> assignment_in(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') continue;
        const bool compares = (i > 0 && std::string_view("<>!=").find(text[i - 1]) != std::string_view::npos) ||
                              (i + 1 < text.size() && text[i + 1] == '=');
        if (!compares) return i;
    }
    return std::nullopt;
}

// muparser's message without its own "at position N" (0-based), which the
// refusal gives counted from 1.
std::string reason_of(const mu::Parser::exception_type& error) {
    std::string message = error.GetMsg();
    for (const std::string_view tail : {" at expression position ", " found at position ", " at position "}) {
        const std::size_t at = message.rfind(tail);
        if (at != std::string::npos) message.erase(at);
    }
    while (!message.empty() && (message.back() == '.' || message.back() == ' ')) message.pop_back();
    return message;
}

}  // namespace

std::span<const FormulaPreset> formula_presets() { return presets; }

std::variant<std::shared_ptr<const UserPotential>, FormulaRefusal> read_formula(std::string_view text) {
    std::string formula(text);
    for (const FormulaPreset& preset : presets) {
        if (text == preset.name) formula = preset.formula;
    }
    if (formula.find_first_not_of(' ') == std::string::npos) return FormulaRefusal{1, "an empty formula"};
    if (formula.size() > longest_formula) {
        return FormulaRefusal{longest_formula + 1, "a formula longer than 1000 characters"};
    }
    if (std::size_t bad = 0; !printable_ascii(formula, bad)) {
        return FormulaRefusal{bad + 1, "a character that is no part of a formula"};
    }
    if (const std::optional<std::size_t> at = assignment_in(formula)) {
        return FormulaRefusal{*at + 1, "an assignment: the formula only reads r"};
    }
    try {
        auto potential = std::make_shared<MuparserPotential>(formula);
        if (!potential->check()) return FormulaRefusal{1, "several formulas apart by commas: one V(r) is wanted"};
        return std::shared_ptr<const UserPotential>(std::move(potential));
    } catch (const mu::Parser::exception_type& error) {
        // Past the end where the formula ends too soon.
        const int position = error.GetPos();
        const std::size_t at = position >= 0 ? static_cast<std::size_t>(position) + 1 : 1;
        return FormulaRefusal{std::min(at, formula.size() + 1), reason_of(error)};
    }
}

}  // namespace numerov
