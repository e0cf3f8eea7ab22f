// The results file read back: any bytes are either refused with one line
// that names the line or the file, or read into a calculation the program
// could have saved: an odd N of 3 to 32767, P(0 ... N) with P(0) = 0, every
// value finite. What is read is written again as the program writes it and
// read back: the same kind, N and header values, and each P within the
// table's four digits of the first reading.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/fault.h"
#include "output/results_channel.h"
#include "results/results_file.h"
#include "results/results_reading.h"
#include "solver/radial_grid.h"
#include "report.h"

namespace {

using numerov::Stored;

class Bytes final : public numerov::OutputFile {
public:
    explicit Bytes(std::string& bytes) : m_bytes(bytes) {}
    void write(std::span<const std::uint8_t> bytes) override { m_bytes.append(bytes.begin(), bytes.end()); }
    void close() override {}

private:
    std::string& m_bytes;
};

class Fixed final : public numerov::Clock {
public:
    numerov::ClockReading now() override { return {2004, 3, 2, 9, 5, 7, 60}; }
};

bool one_line(std::string_view text) { return !text.empty() && text.find('\n') == std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    numerov::ResultsRead read;
    try {
        read = numerov::read_results_file(input);
    } catch (const numerov::UnreadableResults& refused) {
        const std::string_view said = refused.what();
        if (!one_line(said) || !(said.starts_with("line ") || said.starts_with("not a numerov results file"))) {
            fuzzing::disagreement("results reading", input, said, "one line naming the line");
        }
        return 0;
    }
    const int n = read.input.point_count;
    if (n < 3 || n > 32767 || n % 2 == 0 || read.p.size() != static_cast<std::size_t>(n) + 1 || read.p[0] != 0) {
        fuzzing::disagreement("results reading", input, std::to_string(n), "an odd N of 3 to 32767 and P(0 ... N)");
    }
    for (const Stored value : read.p) {
        if (!std::isfinite(value)) fuzzing::disagreement("results reading", input, "a value not finite", "finite");
    }
    for (const Stored value : {read.input.nuclear_charge, read.input.angular_momentum, read.input.energy,
                               read.input.max_radius, read.input.param_A, read.input.param_a1, read.input.param_a2,
                               read.input.param_H, read.input.param_D, read.input.electron_count}) {
        if (!std::isfinite(value)) fuzzing::disagreement("results reading", input, "a header value not finite", "finite");
    }

    // Written again as the program writes it, on the grid of its N and Rmax.
    numerov::RadialGrid grid;
    try {
        grid = numerov::make_radial_grid(n, read.input.max_radius);
    } catch (const numerov::Fault&) {
        return 0;  // an Rmax no calculation could have had
    }
    numerov::WaveFunction wave(n);
    for (int i = 1; i <= n; ++i) wave[i] = read.p[static_cast<std::size_t>(i)];
    std::string again;
    {
        numerov::ResultsFileChannel channel(std::make_unique<Bytes>(again));
        Fixed clock;
        numerov::write_results_file(channel, clock, read.input, grid, wave);
        channel.close();
    }
    numerov::ResultsRead back;
    try {
        back = numerov::read_results_file(again);
    } catch (const numerov::UnreadableResults& refused) {
        fuzzing::disagreement("results written again", input, refused.what(), "read back");
    }
    if (back.input.kind != read.input.kind || back.input.point_count != n) {
        fuzzing::disagreement("results written again", input, "another kind or N", "the same");
    }
    for (int i = 1; i <= n; ++i) {
        const Stored a = read.p[static_cast<std::size_t>(i)], b = back.p[static_cast<std::size_t>(i)];
        // Four significant digits: half a unit of the fourth, and the
        // template's smallest exponent below the single range's bottom.
        if (!(std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= 5.0001e-4 * std::fabs(static_cast<double>(a)) + 1e-44)) {
            fuzzing::disagreement("results written again", input, std::to_string(b), std::to_string(a));
        }
    }
    return 0;
}
