// The results file, byte for byte: line 1 from a fixed clock, the header of
// each potential kind, and the table of r(i), P(i).
//
// Expected texts are written by hand from the file's layout. The radii come
// from r(i) = (exp(i/100) - 1) a, evaluated with mpmath at 200 bits and rounded
// to single with numpy.float32:
//   a = 2:        r(1) = 0.020100335, r(2) = 0.04040268, r(3) = 0.060909066
//   a = 0.554049: r(1) = 0.005568285, r(401) = 30.000021
// Their fields keep 4 digits; the 5th digit is far from the rounding boundary.
#include "results/results_file.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "output/results_channel.h"
#include "support/calculation_inputs.h"
#include "support/memory_output_file.h"

namespace numerov {
namespace {

using testing::MemoryFileRecord;
using testing::MemoryOutputFile;

class SequenceClock final : public Clock {
public:
    explicit SequenceClock(std::deque<ClockReading> readings) : m_readings(std::move(readings)) {}
    // Each reading once, in turn; the last one stays.
    ClockReading now() override {
        ++calls;
        const ClockReading reading = m_readings.front();
        if (m_readings.size() > 1) m_readings.pop_front();
        return reading;
    }
    int calls = 0;

private:
    std::deque<ClockReading> m_readings;
};

// 2 March 2004, 9 h 5 min 7.60 s.
constexpr ClockReading march_2nd{2004, 3, 2, 9, 5, 7, 60};

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// The file's bytes, written through the real results-file channel.
std::string results_file_bytes(Clock& clock, const CalculationInput& input, const RadialGrid& grid,
                               const WaveFunction& p) {
    auto record = std::make_shared<MemoryFileRecord>();
    ResultsFileChannel channel(std::make_unique<MemoryOutputFile>(record));
    write_results_file(channel, clock, input, grid, p);
    channel.close();
    return record->bytes;
}

// Lines without their CR LF; a final part after the last CR LF is kept too.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    if (start != bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

// The tiny fixture: N = 3 on a grid of scale 2 set directly (the file writes
// the grid it is given), P(0) = 9 to show that the origin is not written.
RadialGrid tiny_grid() { return RadialGrid{3, 100, 2}; }

WaveFunction tiny_function(Stored p1, Stored p2, Stored p3) {
    WaveFunction p(3);
    p[0] = 9;
    p[1] = p1;
    p[2] = p2;
    p[3] = p3;
    return p;
}

const std::string line_1 = "03-02-2004    09:05:08      version programa:  Feb 2004 V2.2\r\n";
const std::string title = "Solucion ecuaci\xA2n Schrodinger por m\x82todo de Numerov-paso variable\r\n";
const std::string count_3 = "Valores de la funci\xA2n de onda radial P(r) en 3  puntos\r\n";
const std::string format_a_2 = "Formato: r(i),P(i) con r(i)= 2 (exp(i/ 100 )-1)\r\n";

// One whole file per potential kind, on the tiny fixture.
struct WholeFileCase {
    const char* name;
    CalculationInput input;
    Stored p1, p2, p3;
    std::string kind_lines;  // the potential line, the Z line and the parameter lines
    std::string energy_line;
    std::string table;
};

void PrintTo(const WholeFileCase& c, std::ostream* out) { *out << c.name; }

// Parameters of other kinds are not written.
CalculationInput no_potential_with_other_parameters() {
    CalculationInput input = testing::with_run(testing::no_potential(2), 0, -0.125F, 10, 3);
    input.param_A = 7;
    input.param_H = 7;
    return input;
}

const WholeFileCase whole_file_cases[] = {
    {"hydrogenic", testing::with_run(testing::hydrogen_like(1), 0, -0.5F, 30, 3), 0.25F, -1.5F, 0,
     "Potencial Hidrogenoide Z/r\r\n"
     // "Carga nuclear Z= 1 " ends at 19: 9 blanks to 28.
     "Carga nuclear Z= 1 " + blanks(9) + "Momento angular L= 0  (todos valores en u.a.)\r\n",
     // "Energia E=-.5 " ends at 14, a zone start: a full 14 blanks.
     "Energia E=-.5 " + blanks(14) + "Radio m\xA0ximo de c\xA0lculo= 30 \r\n",
     "  20.10E-03  25.00E-02\r\n"
     "  40.40E-03 -15.00E-01\r\n"
     "  60.91E-03   0.00E+00\r\n"},
    {"orsenda", testing::with_run(testing::orsenda(3, 0.25F, 1.5F, 12), 1, -2.25F, 20, 3), 0, 1, 1.5F,
     "Potencial de Orsenda\r\n"
     "Carga nuclear Z= 3 " + blanks(9) + "Momento angular L= 1  (todos valores en u.a.)\r\n"
     " Parametro A del potencial= .25 \r\n"
     " Parametro a1 del potencial= 1.5 \r\n"
     " Parametro a2 del potencial= 12 \r\n",
     // "Energia E=-2.25 " ends at 16: 12 blanks to 28.
     "Energia E=-2.25 " + blanks(12) + "Radio m\xA0ximo de c\xA0lculo= 20 \r\n",
     "  20.10E-03   0.00E+00\r\n"
     "  40.40E-03  10.00E-01\r\n"
     "  60.91E-03  15.00E-01\r\n"},
    {"green_sellin_zachor", testing::with_run(testing::green_sellin_zachor(18, 3.5F, 0.75F, 18), 2, -1.5E-12F, 1000, 3),
     0.00001F, -0.000123456F, 99.995F,
     "Potencial de Green-Sellin-Zachor\r\n"
     // "Carga nuclear Z= 18 " ends at 20: 8 blanks to 28.
     "Carga nuclear Z= 18 " + blanks(8) + "Momento angular L= 2  (todos valores en u.a.)\r\n"
     " Parametro H del potencial= 3.5 \r\n"
     " Parametro D del potencial= .75 \r\n"
     " Numero de electrones en el atomo N= 18 \r\n",
     // "Energia E=-1.5E-12 " ends at 19: 9 blanks to 28.
     "Energia E=-1.5E-12 " + blanks(9) + "Radio m\xA0ximo de c\xA0lculo= 1000 \r\n",
     "  20.10E-03  10.00E-06\r\n"
     "  40.40E-03 -12.35E-05\r\n"
     "  60.91E-03  10.00E+01\r\n"},
    {"no_potential", no_potential_with_other_parameters(), 0.25F, -1.5F, 0,
     "Carga nuclear Z= 2 " + blanks(9) + "Momento angular L= 0  (todos valores en u.a.)\r\n",
     // "Energia E=-.125 " ends at 16: 12 blanks to 28.
     "Energia E=-.125 " + blanks(12) + "Radio m\xA0ximo de c\xA0lculo= 10 \r\n",
     "  20.10E-03  25.00E-02\r\n"
     "  40.40E-03 -15.00E-01\r\n"
     "  60.91E-03   0.00E+00\r\n"},
};

class WholeFile : public ::testing::TestWithParam<WholeFileCase> {};

TEST_P(WholeFile, ByteForByte) {
    const WholeFileCase& c = GetParam();
    SequenceClock clock({march_2nd});
    const std::string expected = line_1 + title + c.kind_lines + c.energy_line + count_3 + format_a_2 + c.table;
    EXPECT_EQ(results_file_bytes(clock, c.input, tiny_grid(), tiny_function(c.p1, c.p2, c.p3)), expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WholeFile, ::testing::ValuesIn(whole_file_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResultsFile, HeaderLengthByKind) {
    struct Case {
        PotentialKind kind;
        std::size_t header_lines;
    };
    for (const Case c : {Case{PotentialKind::Hydrogenic, 7}, Case{PotentialKind::Orsenda, 10},
                         Case{PotentialKind::GreenSellinZachor, 10}, Case{potential_kind_of(0), 6},
                         Case{potential_kind_of(4), 6}}) {
        SequenceClock clock({march_2nd});
        CalculationInput input;
        input.kind = c.kind;
        const auto lines = lines_of(results_file_bytes(clock, input, tiny_grid(), tiny_function(1, 2, 3)));
        ASSERT_EQ(lines.size(), c.header_lines + 3) << static_cast<int>(c.kind);
        EXPECT_EQ(lines[c.header_lines], "  20.10E-03  10.00E-01") << "the table follows the header at once";
    }
}

// The layout consequences of a typical run: N = 401, Rmax = 30, a = 0.554049,
// Z = 1, L = 0, E = -0.5.
class TypicalRunFile : public ::testing::Test {
protected:
    void SetUp() override {
        input = testing::with_run(testing::hydrogen_like(1), 0, -0.5F, 30, 401);
        bytes = results_file_bytes(clock, input, RadialGrid{401, 100, 0.554049F}, WaveFunction(401));
        lines = lines_of(bytes);
    }

    SequenceClock clock{{march_2nd}};
    CalculationInput input;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST_F(TypicalRunFile, LayoutConsequences) {
    ASSERT_EQ(lines.size(), 7U + 401U);
    struct Case {
        std::size_t line;  // from 0
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, "03-02-2004    09:05:08      version programa:  Feb 2004 V2.2"},
        {3, "Carga nuclear Z= 1          Momento angular L= 0  (todos valores en u.a.)"},
        {4, "Energia E=-.5               Radio m\xA0ximo de c\xA0lculo= 30 "},
        {5, "Valores de la funci\xA2n de onda radial P(r) en 401  puntos"},
        {6, "Formato: r(i),P(i) con r(i)= .554049 (exp(i/ 100 )-1)"},
        {7, "  55.68E-04   0.00E+00"},
        {407, "  30.00E+00   0.00E+00"},
    };
    for (const auto& c : cases) EXPECT_EQ(lines[c.line], c.text) << "line " << c.line + 1;
    EXPECT_EQ(lines[0].size(), 60U);
    EXPECT_EQ(lines[4].find("Radio"), 28U);
}

TEST_F(TypicalRunFile, EveryLineEndsWithCrLfAndNothingFollows) {
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    std::size_t crlf = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) crlf += bytes.compare(i, 2, "\r\n") == 0;
    EXPECT_EQ(crlf, lines.size());
    EXPECT_EQ(bytes.find('\x1a'), std::string::npos);
    for (std::size_t i = 7; i < lines.size(); ++i) ASSERT_EQ(lines[i].size(), 22U) << "table line " << i - 6;
}

TEST(ResultsFile, DateIsReadFirstAndTheTimeFromTheNextReading) {
    // Across midnight of 2 March between the two readings.
    SequenceClock clock({ClockReading{2004, 3, 2, 23, 59, 59, 10}, ClockReading{2004, 3, 3, 0, 0, 1, 0}});
    CalculationInput input;
    const auto lines = lines_of(results_file_bytes(clock, input, tiny_grid(), tiny_function(0, 0, 0)));
    EXPECT_EQ(lines[0], "03-02-2004    00:00:01      version programa:  Feb 2004 V2.2");
    EXPECT_EQ(clock.calls, 2);
}

TEST(ResultsFile, TimeIsRoundedToTheNearestSecond) {
    SequenceClock clock({ClockReading{2004, 3, 2, 9, 5, 59, 50}});
    CalculationInput input;
    const auto lines = lines_of(results_file_bytes(clock, input, tiny_grid(), tiny_function(0, 0, 0)));
    EXPECT_EQ(lines[0], "03-02-2004    09:06:00      version programa:  Feb 2004 V2.2");
}

TEST(ResultsFile, TableLinesGoThroughTheBufferIntoTheFile) {
    // 401 table lines of 24 bytes plus the header: many full buffers, the rest
    // at close; the file's bytes are those the channel was given.
    SequenceClock clock({march_2nd});
    const CalculationInput input = testing::hydrogen_like(0);
    auto record = std::make_shared<MemoryFileRecord>();
    ResultsFileChannel channel(std::make_unique<MemoryOutputFile>(record));
    write_results_file(channel, clock, input, RadialGrid{401, 100, 0.554049F}, WaveFunction(401));
    for (const std::size_t size : record->write_sizes) EXPECT_EQ(size, 512U);
    channel.close();
    EXPECT_EQ(record->close_calls, 1);
    EXPECT_LT(record->write_sizes.back(), 512U);
    EXPECT_EQ(lines_of(record->bytes).size(), 7U + 401U);
}

}  // namespace
}  // namespace numerov
