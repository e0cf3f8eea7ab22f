// The results file of a calculation, written by the dialogue's own writer
// on the results channel: into memory, or into the file as the dialogue
// opens it.
#include <numerov/results_text.h>
#include <numerov/version.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <span>

#include "core/version.h"
#include "library/library_input.h"
#include "output/results_channel.h"
#include "ports/clock.h"
#include "services/no_quit_watch.h"
#include "services/posix_file_system.h"
#include "services/system_clock.h"
#include "results/results_file.h"
#include "results/results_reading.h"
#include "solver/numerov.h"
#include "solver/potential_kinds.h"
#include "text/number_text.h"

namespace numerov::api {

namespace {

// Appends to a string it only refers to, so the string must outlive the channel that owns this
// object. Each write lands there at once, which leaves close() nothing to do.
class BytesFile final : public OutputFile {
public:
    explicit BytesFile(std::string& bytes) : m_bytes(bytes) {}
    void write(std::span<const std::uint8_t> bytes) override { m_bytes.append(bytes.begin(), bytes.end()); }
    void close() override {}

private:
    std::string& m_bytes;
};

// Gives the same reading at every now(), however long the writing takes. Hundredths are not taken
// from `when`; they keep the default of ClockReading.
class FixedClock final : public Clock {
public:
    explicit FixedClock(const DateTime& when) {
        m_reading.year = when.year;
        m_reading.month = when.month;
        m_reading.day = when.day;
        m_reading.hour = when.hour;
        m_reading.minute = when.minute;
        m_reading.second = when.second;
    }
    ClockReading now() override { return m_reading; }

private:
    ClockReading m_reading;
};

// Each field is checked against its own range only: day 31 passes with any month, and second 60 is
// refused.
void check_when(const DateTime& when) {
    const bool real = when.year >= 0 && when.year <= 9999 && when.month >= 1 && when.month <= 12 && when.day >= 1 &&
                      when.day <= 31 && when.hour >= 0 && when.hour <= 23 && when.minute >= 0 && when.minute <= 59 &&
                      when.second >= 0 && when.second <= 59;
    if (!real) {
        throw std::invalid_argument("when needs a date and time of day (year 0 ... 9999, month 1 ... 12, day 1 ... 31, "
                                    "hour 0 ... 23, minute and second 0 ... 59)");
    }
}

std::string written_with(const Calculation& calculation, Clock& clock) {
    const library::SolvedState state = library::solved_state_of(calculation);
    // Declared before the channel, because the channel's destructor may still write out its buffer
    // here while a fault unwinds.
    std::string bytes;
    try {
        ResultsFileChannel channel(std::make_unique<BytesFile>(bytes));
        write_results_file(channel, clock, state.input, state.grid, state.wave);
        // The channel passes bytes on in blocks of 512, so the tail arrives only now: of 1200
        // bytes, two blocks are already in the string and close() adds the last 176.
        channel.close();
    } catch (const Fault& fault) {
        library::raise_error(fault);
    }
    return bytes;
}

}  // namespace

std::string results_text(const Calculation& calculation) {
    SystemClock clock;
    return written_with(calculation, clock);
}

std::string results_text(const Calculation& calculation, const DateTime& when) {
    // Comes first, so a bad `when` is refused before the calculation is touched.
    check_when(when);
    FixedClock clock(when);
    return written_with(calculation, clock);
}

void save_results(const Calculation& calculation, const std::string& path) {
    // Taken before the file is created: if this throws, a file already at `path` has not been
    // touched.
    const library::SolvedState state = library::solved_state_of(calculation);
    // The calling program keeps its own signals: nothing here watches them.
    const NoQuitWatch no_quit;
    PosixFileSystem files(no_quit);
    SystemClock clock;
    try {
        ResultsFileChannel channel(files.create_or_replace(path));
        write_results_file(channel, clock, state.input, state.grid, state.wave);
        // Closing explicitly lets a failed last write reach the catch below; the destructor would
        // swallow it and abandon the file.
        channel.close();
    } catch (const Fault& fault) {
        library::raise_error(fault);
    }
}

std::string table_number_text(float value) {
    // Refuses NaN and both infinities, so only finite values are formatted.
    if (!std::isfinite(value)) throw std::invalid_argument("value needs a finite number, not " + library::shown_value(value));
    return " " + format_field_number(value);
}

// Rebuilds a calculation from its text without solving again: the wave comes from the table as
// read, while the grid and the peak are worked out anew.
Calculation read_results_text(std::string_view bytes, std::string_view source) {
    ResultsRead read;
    try {
        read = read_results_file(bytes);
    } catch (const UnreadableResults& unreadable) {
        throw std::invalid_argument(source.empty() ? std::string(unreadable.what())
                                                   : std::string(source) + ": " + unreadable.what());
    }
    const CalculationInput& input = read.input;
    Request request;
    // Converts by number, so both enumerations must give each kind the same value; change them
    // together.
    request.kind = static_cast<Kind>(static_cast<int>(input.kind));
    request.charge = input.nuclear_charge;
    request.L = input.angular_momentum;
    request.energy = input.energy;
    request.rmax = input.max_radius;
    request.points = input.point_count;
    if (const PotentialKindDescription* kind = description_of(input.kind)) {
        for (const PotentialParameter& parameter : kind->parameters) {
            if (parameter.type == ParameterType::Text) continue;  // refused by the reading
            // `field` is a pointer to a member, which picks the parameter's value out of `input`.
            request.parameters[std::string(parameter.name)] = input.*parameter.field;
        }
    }
    WaveFunction wave(input.point_count);
    // Both sides count from 1, so `read.p` must reach index point_count; its element 0 is not
    // used.
    for (int i = 1; i <= input.point_count; ++i) wave[i] = read.p[static_cast<std::size_t>(i)];
    try {
        const RadialGrid grid = make_radial_grid(input.point_count, input.max_radius);
        return library::calculation_of(request, grid, wave, peak_of(grid, wave));
    } catch (const Fault& fault) {
        library::raise_error(fault);
    }
}

Calculation read_results(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that did not open gives no bytes and has its fail bit set without the end-of-file
    // bit, so testing after the reading still catches it.
    if (!file && !file.eof()) throw FileError(std::string(message::path_not_found) + ": " + path);
    if (!file.is_open()) throw FileError(std::string(message::path_not_found) + ": " + path);
    return read_results_text(bytes, path);
}

const char* version_text() {
    // Static, so the returned pointer stays valid after the call; the caller must not free it.
    static const std::string text(numerov::version_text);
    return text.c_str();
}

}  // namespace numerov::api
