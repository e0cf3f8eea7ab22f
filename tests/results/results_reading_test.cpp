// The results file read back: a file written by hand from the layout gives
// its own numbers; the bytes the writer writes read back as the input; and
// every way a file can be broken is refused naming its line.
#include "results/results_reading.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "output/results_channel.h"
#include "results/results_file.h"
#include "solver/radial_grid.h"
#include "support/calculation_inputs.h"
#include "support/memory_output_file.h"

namespace numerov {
namespace {

// Checks read_results_file from three sides: against a fixture file whose numbers are repeated
// here as literals, against bytes that write_results_file sends through a channel into memory, and
// against damaged input. hand_written loads the fixture anew on each call and replaced_line swaps
// one line of it, so a case built that way differs from a readable file in one place. The
// parameterized test at the end compares the whole text of each refusal.
std::string hand_written() {
    // Binary mode keeps the CR LF pairs that replaced_line searches for. A file that cannot be
    // opened gives an empty string here, not an error.
    std::ifstream file(std::string(NUMEROV_SOURCE_DIR) + "/tests/results/hand_written_kind2.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string replaced_line(std::string bytes, int line, const std::string& with) {
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) start = bytes.find('\n', start) + 1;
    const std::size_t end = bytes.find('\r', start);
    return bytes.replace(start, end - start, with);
}

TEST(ResultsReading, AHandWrittenFileGivesItsOwnNumbers) {
    const ResultsRead read = read_results_file(hand_written());
    EXPECT_EQ(read.input.kind, PotentialKind::Orsenda);
    EXPECT_EQ(read.input.nuclear_charge, 3.0f);
    EXPECT_EQ(read.input.angular_momentum, 0.0f);
    EXPECT_EQ(read.input.param_A, 0.25f);
    EXPECT_EQ(read.input.param_a1, 1.5f);
    EXPECT_EQ(read.input.param_a2, 12.0f);
    EXPECT_EQ(read.input.energy, -2.25f);
    EXPECT_EQ(read.input.max_radius, 2.563555E-02f);
    EXPECT_EQ(read.input.point_count, 5);
    // Five points need six values, because p is indexed by point number and p[0] is the origin,
    // which the table does not hold.
    ASSERT_EQ(read.p.size(), 6u);
    EXPECT_EQ(read.p[0], 0.0f);
    EXPECT_EQ(read.p[1], 12.34E-05f);
    EXPECT_EQ(read.p[2], -56.78E-03f);
}

TEST(ResultsReading, LinesEndedByLineFeedsAloneReadTheSame) {
    std::string lf = hand_written();
    // Erasing one byte at the match drops the carriage return and leaves the line feed, so each
    // pass removes one pair and the loop ends.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    const ResultsRead read = read_results_file(lf);
    EXPECT_EQ(read.input.param_a2, 12.0f);
    EXPECT_EQ(read.p[2], -56.78E-03f);
}

// Each kind's header written by the program reads back as its input.
TEST(ResultsReading, TheWritersHeaderOfEachKindReadsBackAsItsInput) {
    // The point counts are odd because the reader refuses even ones.
    for (const CalculationInput& input :
         {testing::with_run(testing::hydrogen_like(2), 1, -0.5f, 30, 401),
          testing::with_run(testing::orsenda(3, 0.25f, 1.5f, 12), 0, -2.25f, 8, 201),
          testing::with_run(testing::green_sellin_zachor(18, 3.6573f, 1.0449f, 18), 2, -1.5f, 0.7f, 51)}) {
        const RadialGrid grid = make_radial_grid(input.point_count, input.max_radius);
        WaveFunction wave(input.point_count);
        // Starts at 1 since the origin is not written. The value 0.5 fits the table's four digits
        // (50.00E-02), so the exact comparison below holds.
        for (int i = 1; i <= input.point_count; ++i) wave[i] = 0.5f;
        auto record = std::make_shared<testing::MemoryFileRecord>();
        ResultsFileChannel channel(std::make_unique<testing::MemoryOutputFile>(record));
        struct Fixed final : Clock {
            ClockReading now() override { return {2004, 3, 2, 9, 5, 7, 60}; }
        } clock;
        write_results_file(channel, clock, input, grid, wave);
        // The channel writes its last, partly filled buffer at close, so record->bytes is complete
        // only from here on.
        channel.close();
        const ResultsRead read = read_results_file(record->bytes);
        EXPECT_EQ(read.input.kind, input.kind);
        // The header's numbers are free number texts of 7 digits: the inputs
        // here have fewer, so they come back exactly.
        for (Stored CalculationInput::*field :
             {&CalculationInput::nuclear_charge, &CalculationInput::param_A, &CalculationInput::param_a1,
              &CalculationInput::param_a2, &CalculationInput::param_H, &CalculationInput::param_D,
              &CalculationInput::electron_count, &CalculationInput::angular_momentum, &CalculationInput::energy,
              &CalculationInput::max_radius}) {
            // Parameters that belong to other kinds are compared too: they must come back with the
            // values the input helpers leave in them.
            EXPECT_EQ(read.input.*field, input.*field);
        }
        EXPECT_EQ(read.input.point_count, input.point_count);
        EXPECT_EQ(read.p.back(), 0.5f);
    }
}

struct Broken {
    const char* name;
    std::string bytes;
    const char* message;
};

class BrokenFiles : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenFiles, AreRefusedNamingTheLine) {
    try {
        read_results_file(GetParam().bytes);
        // Reached only when the reader accepts the bytes. An exception of another type is not
        // caught here and fails the test as well.
        FAIL() << "read";
    } catch (const UnreadableResults& refused) {
        EXPECT_STREQ(refused.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFiles,
    ::testing::Values(
        Broken{"empty", "", "not a numerov results file (line 2 is not its title)"},
        Broken{"text", "hello\r\nworld\r\n", "not a numerov results file (line 2 is not its title)"},
        Broken{"charge", replaced_line(hand_written(), 4, "Carga nuclear Z= 3"), "line 4 is not the charge line"},
        Broken{"parameter", replaced_line(hand_written(), 6, " Parametro x1 del potencial= 1.5 "),
               "line 6 is not the line of the parameter a1 (\"Parametro a1 del potencial=\")"},
        Broken{"parameter value", replaced_line(hand_written(), 5, " Parametro A del potencial= zz "),
               "line 5 is not the line of the parameter A (\"Parametro A del potencial=\") (its number is not a "
               "finite number)"},
        Broken{"even count", replaced_line(hand_written(), 9, "Valores de la funci\xA2n de onda radial P(r) en 4  puntos"),
               "line 9 is not the point count line (an odd count of 3 to 32767 points)"},
        Broken{"inf", replaced_line(hand_written(), 12, "  10.10E-03        inf"),
               "line 12 is not table line 2 of 5, r(i) P(i) as two finite numbers"},
        Broken{"nan", replaced_line(hand_written(), 12, "  10.10E-03        nan"),
               "line 12 is not table line 2 of 5, r(i) P(i) as two finite numbers"},
        Broken{"beyond a single", replaced_line(hand_written(), 12, "  10.10E-03      1e999"),
               "line 12 is not table line 2 of 5, r(i) P(i) as two finite numbers"},
        Broken{"three numbers", replaced_line(hand_written(), 12, "  10.10E-03  1 2"),
               "line 12 is not table line 2 of 5, r(i) P(i) as two finite numbers"},
        Broken{"short", hand_written().substr(0, hand_written().find("  10.10E-03")),
               "line 12 is not table line 2 of 5, r(i) P(i)"}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "even count"
        // becomes "even_count". Names must also stay unique within the suite.
        std::string name = info.param.name;
        for (char& c : name) if (c == ' ') c = '_';
        return name;
    });

}  // namespace
}  // namespace numerov
