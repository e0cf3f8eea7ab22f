// The explore view on the web page: the model of src/explore/ behind a few C
// functions that the page's script calls (web/explore_page.js). The page only
// hands over its address's parameters, its keys and pointer, and draws the
// JSON description this returns; every rule is the model's.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/fault.h"
#include "core/language.h"
#include "explore/describe.h"
#include "explore/explore_commands.h"
#include "explore/explore_keys.h"
#include "explore/explore_parameters.h"
#include "explore_front/explore_results.h"
#include "explore/explore_state.h"
#include "explore/explore_texts.h"
#include "explore/key_names.h"
#include "explore/view_description_json.h"
#include "explore/view_svg.h"
#include "ports/file_system.h"
#include "services/system_clock.h"

namespace {

using namespace numerov;
using namespace numerov::explore;

ExploreState& view() {
    static ExploreState state;
    return state;
}

// The text last handed to the page: valid until the next call.
const char* hand_over(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// The results file's bytes, kept in memory for the page to offer.
class MemoryFile final : public OutputFile {
public:
    explicit MemoryFile(std::vector<std::uint8_t>& bytes) : bytes_(bytes) { bytes_.clear(); }
    void write(std::span<const std::uint8_t> bytes) override { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void close() override {}

private:
    std::vector<std::uint8_t>& bytes_;
};

class MemoryFileSystem final : public FileSystem {
public:
    std::unique_ptr<OutputFile> create_or_replace(std::string_view) override {
        return std::make_unique<MemoryFile>(bytes);
    }
    std::vector<std::uint8_t> bytes;
};

MemoryFileSystem& saved_files() {
    static MemoryFileSystem files;
    return files;
}

}  // namespace

extern "C" {

// Starts the view afresh in the language ("es" or "en") with the address's
// parameters, one "name=value" a line (explore_parameters.h). A refused
// parameter is said in the view's message line; the others are taken.
// Returns the refusals, one a line ("" for none).
EMSCRIPTEN_KEEPALIVE const char* numerov_explore_open(const char* parameters, const char* language) {
    ExploreState& state = view();
    state.language = language_named(language).value_or(Language::Spanish);
    std::vector<Parameter> given;
    for (const std::string& line : lines_of(parameters)) {
        const auto equals = line.find('=');
        const std::string name = line.substr(0, equals);
        if (name == "explore" || name == "lang") continue;  // the page's own
        given.push_back({name, equals == std::string::npos ? std::string() : line.substr(equals + 1)});
    }
    std::string said;
    for (const std::string& refusal : open_with(state, given)) said += refusal + "\n";
    return hand_over(said);
}

// The language of the texts, the state kept.
EMSCRIPTEN_KEEPALIVE void numerov_explore_language(const char* language) {
    view().language = language_named(language).value_or(Language::Spanish);
}

// One key (KeyboardEvent.key and its Shift). Returns -1 for a key the view
// does not take (the browser keeps it), else what the page is to do:
// 0 nothing more, 1 offer the results file, 2 the PNG, 3 the SVG, 4 the PDF;
// plus 8 when the view is left, plus 16 while a homing goes on (the page
// then calls numerov_explore_homing_step a frame at a time).
EMSCRIPTEN_KEEPALIVE int numerov_explore_key(const char* key, int shift) {
    const KeyPress press = key_press_named(key, shift != 0);
    if (press.key == Key::None) return -1;
    ExploreState& state = view();
    const KeyAnswer answer = numerov::explore::press(state, press);
    int result = static_cast<int>(answer);
    if (state.leave) {
        state.leave = false;
        result += 8;
    }
    if (state.homing.active) result += 16;
    return result;
}

// One step of the homing in progress; 1 while it goes on.
EMSCRIPTEN_KEEPALIVE int numerov_explore_homing_step() {
    ExploreState& state = view();
    homing_step(state);
    return state.homing.active ? 1 : 0;
}

// A press or drag at (x, y) on a frame of width x height: on the ladder it
// sets the energy. Returns 1 where it did.
EMSCRIPTEN_KEEPALIVE int numerov_explore_point(double x, double y, double width, double height) {
    ExploreState& state = view();
    const auto energy = ladder_energy_at(state, width, height, Point{x, y});
    if (!energy) return 0;
    set_energy(state, *energy);
    return 1;
}

// The wheel: zoom on the origin in (1) or out (0).
EMSCRIPTEN_KEEPALIVE void numerov_explore_zoom(int in) { zoom(view(), in != 0); }

// The frame's description as JSON, for a figure of width x height pixels.
EMSCRIPTEN_KEEPALIVE const char* numerov_explore_frame(double width, double height) {
    return hand_over(to_json(describe(view(), width, height)));
}

// The frame as an SVG document.
EMSCRIPTEN_KEEPALIVE const char* numerov_explore_svg(double width, double height) {
    return hand_over(to_svg(describe(view(), width, height)));
}

// The parameters that make this view again, as the address gives them:
// "kind=1&charge=1&L=0&points=401&rmax=30&energy=-0.45&step=0.01&nodes=0".
EMSCRIPTEN_KEEPALIVE const char* numerov_explore_parameters() { return hand_over(query_of(parameters_of(view()))); }

// The message line after the page offered a file for download under the
// name (saved 1), or could not (saved 0: the reason).
EMSCRIPTEN_KEEPALIVE void numerov_explore_saved(const char* name_or_reason, int saved) {
    ExploreState& state = view();
    const ExploreTexts& texts = explore_texts(state.language);
    state.message = std::string(saved ? texts.saved : texts.not_saved) + " " + name_or_reason;
    state.message_is_error = saved == 0;
}

// The results file of the view's calculation, as the dialogue writes it;
// its length through numerov_explore_results_size. "" with the reason in the
// message line when there is nothing to save.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* numerov_explore_results(const char* name) {
    ExploreState& state = view();
    MemoryFileSystem& files = saved_files();
    files.bytes.clear();
    if (!has_results(state)) {
        numerov_explore_saved(std::string(explore_texts(state.language).no_curve).c_str(), 0);
        return nullptr;
    }
    SystemClock clock;
    try {
        write_explore_results(state, files, clock, name);
    } catch (const Fault& fault) {
        numerov_explore_saved(fault.what(), 0);
        files.bytes.clear();
        return nullptr;
    }
    return files.bytes.data();
}
EMSCRIPTEN_KEEPALIVE int numerov_explore_results_size() { return static_cast<int>(saved_files().bytes.size()); }

}  // extern "C"

int main() { return 0; }
