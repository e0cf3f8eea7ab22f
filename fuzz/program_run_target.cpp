// A whole run on a scripted console: answers drawn from extreme values,
// editing keys and breaks, a quit (a closed window or a signal) at a random
// console call, and a results file that fails on open, on its k-th write, or
// has a write stopped by a signal. Every run must end with a status of the
// program's, a failure must show its message, and a results file that was
// opened must be whole after a normal end and never short without a reason.
//
// Input: byte 0 the file's fate, byte 1 the k of the failing write, bytes 2-3
// the console call at which a quit comes (0: none) and byte 4 its reason;
// then one byte per answer: below 0xE0 it picks an answer from the table,
// 0xE0... a key, 0xF0... a run of raw bytes as the answer (length in the
// low bits, the bytes following).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/fault.h"
#include "dialogue/program.h"
#include "ports/clock.h"
#include "ports/file_system.h"
#include "report.h"
#include "screen/screen_model.h"
#include "ports/null_console.h"

namespace {

using numerov::Key;
using numerov::KeyKind;
using numerov::QuitReason;

const char* const answers[] = {
    "", "0", "1", "2", "3", "-1", "-2", "5", "10", "30", "100", "401", "1001", "32767", "32768", "65535", "-32769",
    "-0.5", "0.5", "-0.125", "-2", "-4.5", "0.7", "2.1", "1.5", "9", "1e39", "-1e39", "1e38", "3.4028235E+38",
    "1e-45", "1e-38", "-1e-10", "1e10", "1,5", "abc", "s", "n", "S", "psi.txt", "\"a, b\"", ".", "-", "1d3", "E5",
    " 12 ", "1 2 3", "0.0000001", "-3.4e38", "46341", "6.5e4",
};
constexpr std::size_t answer_count = sizeof answers / sizeof answers[0];
const KeyKind keys[] = {KeyKind::CtrlC, KeyKind::CtrlBreak, KeyKind::Escape, KeyKind::Backspace,
                        KeyKind::Left,  KeyKind::Home,      KeyKind::Function, KeyKind::Insert};

enum class FileFate : std::uint8_t { Works, OpenFails, WriteFails, WriteStopped };

struct FileRecord {
    bool opened = false;
    bool closed = false;
    std::string bytes;
    bool failed = false;  // a write raised its fault or was stopped
};

class ScriptedFiles final : public numerov::FileSystem {
public:
    ScriptedFiles(FileFate fate, int failing_write, numerov::FaultMessage message, FileRecord& record)
        : m_fate(fate), m_failing_write(failing_write), m_message(message), m_record(record) {}

    std::unique_ptr<numerov::OutputFile> create_or_replace(std::string_view) override {
        if (m_fate == FileFate::OpenFails) throw numerov::Fault(m_message);
        m_record.opened = true;
        struct File final : numerov::OutputFile {
            ScriptedFiles& files;
            int writes = 0;
            explicit File(ScriptedFiles& owner) : files(owner) {}
            void write(std::span<const std::uint8_t> bytes) override {
                if (files.m_record.closed) std::abort();
                if (++writes == files.m_failing_write) {
                    files.m_record.failed = true;
                    if (files.m_fate == FileFate::WriteFails) throw numerov::Fault(files.m_message);
                    if (files.m_fate == FileFate::WriteStopped) throw numerov::QuitRequest{QuitReason::Terminate};
                }
                files.m_record.bytes.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            }
            void close() override { files.m_record.closed = true; }
        };
        return std::make_unique<File>(*this);
    }

private:
    FileFate m_fate;
    int m_failing_write;
    numerov::FaultMessage m_message;
    FileRecord& m_record;
};

class FixedClock final : public numerov::Clock {
public:
    numerov::ClockReading now() override { return {2004, 3, 2, 9, 5, 7, 60}; }
};

class ScriptedConsole final : public numerov::NullConsole, public numerov::Transcript {
public:
    ScriptedConsole(bool stream, long quit_at, QuitReason reason) : m_stream(stream), m_quit_at(quit_at), m_reason(reason) {}
    std::deque<Key> keys;
    std::string output;

    numerov::Transcript* transcript() override { return this; }
    void text_printed(std::string_view text) override {
        output += text;
        count_call();
    }
    void line_end_printed() override { output += '\n'; }
    void answer_entered(std::string_view text) override {
        if (m_stream) {
            output += text;
            output += '\n';
        }
    }
    void answer_broken_off(std::string_view text) override {
        if (m_stream) output += text;
    }
    void let_events_run() override { count_call(); }
    Key wait_key() override {
        count_call();
        if (keys.empty()) return {KeyKind::EndOfInput, 0};
        const Key key = keys.front();
        keys.pop_front();
        return key;
    }
    Key wait_to_go_on() override {
        for (;;) {
            const Key key = wait_key();
            if (!m_stream || key.kind == KeyKind::Enter || key.kind == KeyKind::CtrlBreak ||
                key.kind == KeyKind::EndOfInput) {
                return key;
            }
        }
    }
    void failure_report_shown(const std::function<void()>& acknowledge) override {
        if (!m_stream) acknowledge();
    }
    bool quit_came() const { return m_quit_came; }

private:
    // The quit comes once, at call number m_quit_at, and stays pending as a
    // signal does.
    void count_call() {
        if (m_quit_at <= 0) return;
        if (++m_calls >= m_quit_at) {
            m_quit_came = true;
            throw numerov::QuitRequest{m_reason};
        }
    }

    bool m_stream;
    long m_quit_at;
    QuitReason m_reason;
    long m_calls = 0;
    bool m_quit_came = false;
};

const numerov::FaultMessage file_messages[] = {
    numerov::message::bad_file_name,  numerov::message::path_not_found, numerov::message::access_error,
    numerov::message::permission_denied, numerov::message::too_many_files, numerov::message::disk_full,
    numerov::message::device_io_error,
};
const std::string_view all_messages[] = {
    numerov::message::illegal_function_call, numerov::message::division_by_zero, numerov::message::overflow,
    numerov::message::subscript_out_of_range, numerov::message::input_past_end, numerov::message::bad_file_name,
    numerov::message::path_not_found, numerov::message::access_error, numerov::message::permission_denied,
    numerov::message::too_many_files, numerov::message::disk_full, numerov::message::device_io_error,
};

// Whole: the header up to its "Formato:" line, and as many table lines as
// the header's point count, each two template fields, with CR LF.
bool whole_results_file(const std::string& bytes) {
    const std::size_t points_at = bytes.find(" de onda radial P(r) en ");
    const std::size_t format_at = bytes.find("\r\nFormato: r(i),P(i)");
    if (points_at == std::string::npos || format_at == std::string::npos) return false;
    const long points = std::strtol(bytes.c_str() + points_at + 24, nullptr, 10);
    const std::size_t table_at = bytes.find("\r\n", format_at + 2);
    if (table_at == std::string::npos) return false;
    const std::string table = bytes.substr(table_at + 2);
    constexpr std::size_t line_length = 11 + 11 + 2;
    if (table.size() != static_cast<std::size_t>(points) * line_length) return false;
    for (std::size_t at = 0; at < table.size(); at += line_length) {
        if (table[at] != ' ' || table[at + 11] != ' ' || table.compare(at + 22, 2, "\r\n") != 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5 || size > 200) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto fate = static_cast<FileFate>(data[0] % 4);
    const bool stream = (data[0] & 0x80) != 0;
    // The language changes only the screen's texts: the same rules hold.
    const numerov::DialogueTexts& texts =
        (data[0] & 0x40) != 0 ? numerov::english_texts() : numerov::spanish_texts();
    const int failing_write = 1 + data[1] % 64;
    const long quit_at = data[2] | (data[3] << 8);
    const QuitReason reasons[] = {QuitReason::WindowClosed, QuitReason::Interrupt, QuitReason::Terminate,
                                  QuitReason::Hangup};
    const QuitReason reason = reasons[data[4] % 4];
    const numerov::FaultMessage message = file_messages[data[1] % 7];

    ScriptedConsole console(stream, quit_at, reason);
    const auto type = [&console](std::string_view text) {
        for (const char c : text) console.keys.push_back({KeyKind::Character, static_cast<std::uint8_t>(c)});
        console.keys.push_back({KeyKind::Enter, 0});
    };
    for (std::size_t at = 5; at < size; ++at) {
        const std::uint8_t pick = data[at];
        if (pick < 0xE0) {
            type(answers[pick % answer_count]);
        } else if (pick < 0xF0) {
            console.keys.push_back({keys[pick % 8], 0});
        } else {
            std::string raw;
            for (std::size_t n = pick & 0x0F; n > 0 && at + 1 < size; --n) {
                raw += static_cast<char>(std::max<std::uint8_t>(data[++at], 32));
            }
            type(raw);
        }
    }

    FileRecord file;
    ScriptedFiles files(fate, failing_write, message, file);
    FixedClock clock;
    numerov::ScreenModel screen;
    const int status = numerov::run_program(screen, console, clock, files, texts);

    char got[160];
    std::snprintf(got, sizeof got, "status %d, file %s%s%s", status, file.opened ? "opened" : "not opened",
                  file.opened && whole_results_file(file.bytes) ? " whole" : "", file.closed ? " closed" : "");
    const auto fail = [&](std::string_view what) {
        fuzzing::disagreement(what, input, got, fuzzing::printable(console.output.substr(console.output.size() > 300 ? console.output.size() - 300 : 0)));
    };
    const int statuses[] = {0, 1, 129, 130, 141, 143};
    if (std::find(std::begin(statuses), std::end(statuses), status) == std::end(statuses)) fail("program run: status");
    if (status == 1) {
        bool shown = false;
        for (const std::string_view m : all_messages) {
            // Its own line (a quit that came during the report may cut the
            // line end after it).
            const std::size_t at = console.output.find("\n" + std::string(m));
            const std::size_t after = at + 1 + m.size();
            if (at != std::string::npos && (after == console.output.size() || console.output[after] == '\n')) {
                shown = true;
            }
        }
        if (!shown) fail("program run: a failure without its message");
    }
    if (file.opened) {
        if (!file.closed) fail("program run: the results file left open");
        const bool whole = whole_results_file(file.bytes);
        if (status == 0 && !whole) fail("program run: a normal end with a short results file");
        if (!whole && !file.failed && !console.quit_came() && status != 130) {
            fail("program run: a short results file without a reason");
        }
        if (!whole && status == 0) fail("program run: short and silent");
    }
    return 0;
}
