#include "text/answer_parsing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace numerov {

namespace {

constexpr int kept_mantissa_digits = 18;
constexpr int largest_exponent = 32767;
// Clamping the power of ten to +-400 changes no result: with 1 <= D < 10^18,
// D x 10^400 is beyond the double range and D x 10^-400 rounds to 0.
constexpr int saturated_exponent = 400;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a number answer a character at a time. Blanks may stand anywhere,
// before, inside and after the decimal form, and mean nothing, so every read
// passes over them.
class AnswerReader {
public:
    explicit AnswerReader(std::string_view line) : m_line(line) {}

    bool at_end() { return skip_blanks() == m_line.size(); }
    bool at(char c) { return !at_end() && m_line[m_position] == c; }
    bool at_digit() { return !at_end() && is_digit(m_line[m_position]); }
    char take() { return m_line[skip_blanks()++]; }

private:
    std::size_t& skip_blanks() {
        while (m_position < m_line.size() && m_line[m_position] == ' ') ++m_position;
        return m_position;
    }

    std::string_view m_line;
    std::size_t m_position = 0;
};

}  // namespace

NumberAnswer parse_number_answer(std::string_view line) {
    NumberAnswer answer;
    AnswerReader reader(line);

    bool negative = false;
    if (reader.at('+') || reader.at('-')) negative = reader.take() == '-';

    // The mantissa as the integer of its first 18 significant digits times
    // 10^scale; later digits count as 0.
    char kept[kept_mantissa_digits];
    int kept_count = 0;
    int scale = 0;
    bool seen_point = false;
    while (reader.at('.') || reader.at_digit()) {
        const char c = reader.take();
        if (c == '.') {
            if (seen_point) return answer;
            seen_point = true;
            continue;
        }
        const bool leading_zero = kept_count == 0 && c == '0';
        if (leading_zero || kept_count == kept_mantissa_digits) {
            // Moves the point without a digit of its own: an integer digit
            // past the 18th is a factor 10, a fraction digit past it nothing,
            // a leading zero after the point a factor 1/10.
            if (!seen_point && !leading_zero) ++scale;
            if (seen_point && leading_zero) --scale;
            continue;
        }
        kept[kept_count++] = c;
        if (seen_point) --scale;
    }

    int exponent = 0;
    if (reader.at('E') || reader.at('e') || reader.at('D') || reader.at('d')) {
        reader.take();
        bool exponent_negative = false;
        if (reader.at('+') || reader.at('-')) exponent_negative = reader.take() == '-';
        while (reader.at_digit()) {
            exponent = exponent * 10 + (reader.take() - '0');
            if (exponent > largest_exponent) exponent = largest_exponent;
        }
        if (exponent_negative) exponent = -exponent;
    }
    if (!reader.at_end()) return answer;  // more than blanks after the number

    answer.outcome = NumberAnswer::Outcome::Accepted;
    if (kept_count == 0) {
        answer.value = 0;
        return answer;
    }
    int power = scale + exponent;
    if (power > saturated_exponent) power = saturated_exponent;
    if (power < -saturated_exponent) power = -saturated_exponent;

    // "-DDD...De-NNN": the C library converts it to the nearest double.
    char text[48];
    int n = 0;
    if (negative) text[n++] = '-';
    for (int k = 0; k < kept_count; ++k) text[n++] = kept[k];
    std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "e%d", power);
    const double nearest_double = std::strtod(text, nullptr);
    const Stored nearest_single = static_cast<Stored>(nearest_double);
    if (!std::isfinite(nearest_double) || !std::isfinite(nearest_single)) {
        answer.outcome = NumberAnswer::Outcome::Overflow;
        answer.value = 0;
        return answer;
    }
    answer.value = nearest_single;
    return answer;
}

std::optional<std::string> parse_text_answer(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && line[start] == ' ') ++start;
    const std::string_view rest = line.substr(start);
    if (!rest.empty() && rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return std::string(rest.substr(1));
        for (char c : rest.substr(close + 1))
            if (c != ' ') return std::nullopt;
        return std::string(rest.substr(1, close - 1));
    }
    if (rest.find(',') != std::string_view::npos) return std::nullopt;
    std::size_t end = rest.size();
    while (end > 0 && rest[end - 1] == ' ') --end;
    return std::string(rest.substr(0, end));
}

}  // namespace numerov
