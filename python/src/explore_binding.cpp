// numerov.explore()'s C++ side: the explore view's model (src/explore/) as
// _numerov.ExploreView. Python hands it parameters and keys and draws the
// JSON description it returns; every rule is the model's.
#include "explore_binding.h"

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/fault.h"
#include "core/language.h"
#include "explore/describe.h"
#include "explore/explore_commands.h"
#include "explore/explore_keys.h"
#include "explore/explore_parameters.h"
#include "explore_front/explore_results.h"
#include "formula/formula_potential.h"
#include "explore/explore_state.h"
#include "explore/key_names.h"
#include "explore/view_description_json.h"
#include "explore/view_svg.h"
#include "ports/file_system.h"
#include "services/system_clock.h"

namespace py = pybind11;

namespace numerov::python {
namespace {

using namespace numerov::explore;

// The constructor and the language setter both come through here, so an unknown name raises
// ValueError in Python before state_.language is assigned.
Language language_of(const std::string& name) {
    const auto language = language_named(name);
    if (!language) throw py::value_error("lang must be 'en' or 'es', not '" + name + "'");
    return *language;
}

// Keeps the pairs' order and any duplicates and checks no name; what is refused is decided in
// open_with.
std::vector<Parameter> parameters_from(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<Parameter> out;
    for (const auto& [name, value] : pairs) out.push_back({name, value});
    return out;
}

// The results file's bytes, kept in memory.
class MemoryFile final : public OutputFile {
public:
    // Only a reference is kept, so the string must outlive the file. Emptying it on opening gives
    // the replace half of create_or_replace: a second file does not append to the first.
    explicit MemoryFile(std::string& bytes) : bytes_(bytes) { bytes_.clear(); }
    void write(std::span<const std::uint8_t> bytes) override { bytes_.append(bytes.begin(), bytes.end()); }
    void close() override {}

private:
    std::string& bytes_;
};

// The path is ignored and each file created writes into the one string, which therefore holds the
// file opened last. The object must outlive the files it hands out.
class MemoryFileSystem final : public FileSystem {
public:
    std::unique_ptr<OutputFile> create_or_replace(std::string_view) override {
        return std::make_unique<MemoryFile>(bytes);
    }
    std::string bytes;
};

// One state_ lives as long as the Python object, and every call works on it. Frame sizes are not
// stored: they come with each call that needs them.
class ExploreView {
public:
    explicit ExploreView(const std::string& language) { state_.language = language_of(language); }

    // The lambda is the formula reader open_with is given. It turns a refusal into text, so
    // position 5 reads "at character 5, " and then the reason, and otherwise passes on the shared
    // potential.
    std::vector<std::string> open(const std::vector<std::pair<std::string, std::string>>& parameters) {
        return open_with(state_, parameters_from(parameters), [](std::string_view formula) {
            auto read = read_formula(formula);
            if (const auto* refused = std::get_if<FormulaRefusal>(&read))
                return FormulaReader::result_type("at character " + std::to_string(refused->position) + ", " +
                                                  refused->reason);
            return FormulaReader::result_type(std::get<std::shared_ptr<const UserPotential>>(read));
        });
    }
    std::string set(const std::string& name, const std::string& value) {
        return set_parameter(state_, {name, value});
    }
    // Gives the same (name, value) shape that open takes, so the list can be handed straight to
    // another view.
    std::vector<std::pair<std::string, std::string>> parameters() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const Parameter& p : parameters_of(state_)) out.emplace_back(p.name, p.value);
        return out;
    }
    // What the key asks for beyond the state: "", "results", "png", "svg",
    // "pdf" or "leave"; None for a name that is no key of the view.
    std::optional<std::string> press(const std::string& name, bool shift) {
        // An unknown name returns None before the model is touched, so state_ stays as it was.
        const KeyPress key = key_press_named(name, shift);
        if (key.key == Key::None) return std::nullopt;
        const KeyAnswer answer = numerov::explore::press(state_, key);
        // The flag is tested before the answer, so leaving wins over a save asked for by the same
        // key. Clearing it reports "leave" once and lets the view be used again.
        if (state_.leave) {
            state_.leave = false;
            return "leave";
        }
        switch (answer) {
            case KeyAnswer::SaveResults: return "results";
            case KeyAnswer::SavePng: return "png";
            case KeyAnswer::SaveSvg: return "svg";
            case KeyAnswer::SavePdf: return "pdf";
            case KeyAnswer::Nothing: break;
        }
        // The empty text means a known key that needs nothing from Python, which callers must tell
        // apart from None.
        return "";
    }
    bool homing() const { return state_.homing.active; }
    // Runs one step and returns nothing, so a caller reads homing between steps to see whether
    // another is due.
    void homing_step() { numerov::explore::homing_step(state_); }
    // The size must be that of the frame the user sees, or the point is looked up against a
    // different layout. Off the ladder the state is unchanged and the answer is false.
    bool point(double x, double y, double width, double height) {
        const auto energy = ladder_energy_at(state_, width, height, Point{x, y});
        if (energy) set_energy(state_, *energy);
        return energy.has_value();
    }
    std::string describe(double width, double height) const {
        return to_json(numerov::explore::describe(state_, width, height));
    }
    std::string svg(double width, double height) const {
        return to_svg(numerov::explore::describe(state_, width, height));
    }
    py::bytes results(const std::string& name) {
        // Checked first, so that without a curve Python gets ValueError and the writer is not run.
        if (!has_results(state_)) throw py::value_error("no calculated curve to save");
        MemoryFileSystem files;
        SystemClock clock;
        write_explore_results(state_, files, clock, name);
        // py::bytes copies the string, so the local file system may go when the method returns.
        return py::bytes(files.bytes);
    }
    std::string message() const { return state_.message; }
    // Anything but English reads as "es".
    std::string language() const { return state_.language == Language::English ? "en" : "es"; }
    void set_language(const std::string& name) { state_.language = language_of(name); }

private:
    ExploreState state_;
};

}  // namespace

// pybind11 decodes a returned std::string as UTF-8 text, which suits describe and svg; results
// returns py::bytes so that its content reaches Python undecoded.
void add_explore(py::module_& m) {
    py::class_<ExploreView>(m, "ExploreView", "The explore view's model: parameters, keys, descriptions.")
        .def(py::init<const std::string&>(), py::arg("lang"))
        .def("open", &ExploreView::open, py::arg("parameters"),
             "Starts afresh with (name, value) texts; returns the refusals.")
        .def("set", &ExploreView::set, py::arg("name"), py::arg("value"),
             "One parameter as if typed into its field; the refusal or ''.")
        .def("parameters", &ExploreView::parameters, "The (name, value) texts that make this view again.")
        .def("press", &ExploreView::press, py::arg("key"), py::arg("shift") = false)
        .def_property_readonly("homing", &ExploreView::homing)
        .def("homing_step", &ExploreView::homing_step)
        .def("point", &ExploreView::point, py::arg("x"), py::arg("y"), py::arg("width"), py::arg("height"))
        .def("describe", &ExploreView::describe, py::arg("width"), py::arg("height"),
             "The frame's description as JSON.")
        .def("svg", &ExploreView::svg, py::arg("width"), py::arg("height"))
        .def("results", &ExploreView::results, py::arg("name"))
        .def_property_readonly("message", &ExploreView::message)
        .def_property("language", &ExploreView::language, &ExploreView::set_language);
}

}  // namespace numerov::python
