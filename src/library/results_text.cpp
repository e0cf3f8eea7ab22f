// The results file of a calculation, written by the dialogue's own writer
// on the results channel: into memory, or into the file as the dialogue
// opens it.
#include <numerov/results_text.h>
#include <numerov/version.h>

#include <span>

#include "core/version.h"
#include "library/library_input.h"
#include "output/results_channel.h"
#include "ports/clock.h"
#include "services/no_quit_watch.h"
#include "services/posix_file_system.h"
#include "services/system_clock.h"
#include "results/results_file.h"
#include "text/number_text.h"

namespace numerov::api {

namespace {

// Collects the channel's output in a string owned by the caller, which must outlive this object.
// Nothing is buffered here, so close has nothing to do.
class BytesFile final : public OutputFile {
public:
    explicit BytesFile(std::string& bytes) : m_bytes(bytes) {}
    void write(std::span<const std::uint8_t> bytes) override { m_bytes.append(bytes.begin(), bytes.end()); }
    void close() override {}

private:
    std::string& m_bytes;
};

// Each call of now gives the same reading, so two texts written for the same calculation and
// DateTime carry the same time.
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

// The string is declared outside the try block so that it outlives the channel writing into it.
// Closing inside the block means a Fault raised while closing is translated like one raised while
// writing.
std::string written_with(const Calculation& calculation, Clock& clock) {
    const library::SolvedState state = library::solved_state_of(calculation);
    std::string bytes;
    try {
        ResultsFileChannel channel(std::make_unique<BytesFile>(bytes));
        write_results_file(channel, clock, state.input, state.grid, state.wave);
        channel.close();
    } catch (const Fault& fault) {
        library::raise_error(fault.report_message());
    }
    return bytes;
}

}  // namespace

std::string results_text(const Calculation& calculation) {
    SystemClock clock;
    return written_with(calculation, clock);
}

std::string results_text(const Calculation& calculation, const DateTime& when) {
    FixedClock clock(when);
    return written_with(calculation, clock);
}

void save_results(const Calculation& calculation, const std::string& path) {
    // The state is rebuilt before the file is opened, so a calculation whose request is refused
    // leaves an existing file at that path untouched.
    const library::SolvedState state = library::solved_state_of(calculation);
    // The calling program keeps its own signals: nothing here watches them.
    const NoQuitWatch no_quit;
    PosixFileSystem files(no_quit);
    SystemClock clock;
    try {
        ResultsFileChannel channel(files.create_or_replace(path));
        write_results_file(channel, clock, state.input, state.grid, state.wave);
        // The explicit close comes inside the try block, so a Fault it raises reaches the caller
        // as a library error.
        channel.close();
    } catch (const Fault& fault) {
        library::raise_error(fault.report_message());
    }
}

std::string table_number_text(float value) { return " " + format_field_number(value); }

const char* version_text() {
    // The static string keeps the returned pointer valid until the program ends. The numerov::
    // prefix is needed because this function hides the constant of the same name.
    static const std::string text(numerov::version_text);
    return text.c_str();
}

}  // namespace numerov::api
