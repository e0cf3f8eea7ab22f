// numerov._numerov: the library's calculation, level search, scan, pictures
// and results file for Python, and nothing computed here: the docstrings,
// the arrays as views of the C++ results (kept alive by the Python object
// that owns them: r and P are the stored singles themselves, not copies),
// the GIL released for the long calls, which stop at a pending
// KeyboardInterrupt. numerov/__init__.py is the face students use; this
// module is its engine.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <variant>

#include <numerov/numerov.h>

#include "explore_binding.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <map>
#include <optional>
#include <string>

namespace py = pybind11;
using namespace numerov::api;

namespace {

// A Python float as the dialogue stores its answer: the nearest single. A
// value past the single range is what the dialogue refuses with "Overflow".
float single(double value, const std::string& name) {
    const float stored = static_cast<float>(value);
    // Only a finite value that became infinite is refused: 1e39 raises, which Python sees as
    // ValueError, while an infinity or NaN given as such passes on, and 1e-50 quietly becomes 0.
    // The message is built with Python objects, so the caller must hold the GIL.
    if (std::isfinite(value) && !std::isfinite(stored)) {
        throw std::invalid_argument(name + " = " + py::str(py::float_(value)).cast<std::string>() +
                                    " is beyond the range of a single (about 3.4e38); the dialogue "
                                    "refuses it with Overflow");
    }
    return stored;
}

// The request of Python's arguments, the kind's parameters by name; the
// library checks it.
// A parameter as Python gives it: a real, or a text (the user's formula).
using ParameterArgument = std::variant<double, std::string>;

// The kind is cast and the parameter names are copied without a check here. Since single() may
// need the GIL for its message, callers build the request before releasing it.
Request request_of(int kind, double charge, double L, double energy, double rmax, int points,
                   const std::map<std::string, ParameterArgument>& parameters) {
    Request r;
    r.kind = static_cast<Kind>(kind);
    r.charge = single(charge, "charge");
    r.L = single(L, "L");
    r.energy = single(energy, "energy");
    r.rmax = single(rmax, "rmax");
    r.points = points;
    for (const auto& [name, value] : parameters) {
        // A Python int also arrives as the double alternative. Numbers are narrowed under their
        // own name, so an overflow message says which parameter was too large; texts are stored
        // unchanged.
        if (const double* number = std::get_if<double>(&value)) {
            r.parameters[name] = single(*number, name);
        } else {
            r.parameters[name] = std::get<std::string>(value);
        }
    }
    return r;
}

// A read-only NumPy view of `count` values at `data`, owned by `owner`.
template <typename T>
py::array view(const T* data, std::vector<py::ssize_t> shape, py::handle owner) {
    // Giving an owner makes pybind11 wrap the memory instead of copying it, and the array holds a
    // reference to that owner. Empty strides mean contiguous rows in C order, so the data must be
    // laid out that way and hold the full product of the shape.
    py::array a(py::dtype::of<T>(), std::move(shape), {}, data, owner);
    // pybind11 marks a view of a non-array owner writable. With the flag cleared, an assignment
    // from Python raises an error instead of changing the C++ result.
    py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return a;
}

// Copies the data. The length is passed explicitly because a PNG contains zero bytes, at which a
// plain C string would end.
py::bytes bytes_of(const std::vector<std::uint8_t>& data) {
    return py::bytes(reinterpret_cast<const char*>(data.data()), data.size());
}

// A long call's cancellation: a pending KeyboardInterrupt (or any signal
// handler's exception) seen by PyErr_CheckSignals, which runs with the GIL
// taken for the moment, at most every 20 ms. The exception is kept to be
// raised when the call has stopped.
class Interrupt {
public:
    // The function returned captures this, so the Interrupt must outlive the call that uses it.
    Cancellation check() {
        return [this] {
            const auto now = std::chrono::steady_clock::now();
            // Calls inside the 20 ms return without touching the GIL: a search asking every
            // millisecond takes it about once in twenty calls, which leaves other Python threads
            // to run and costs the search little.
            if (now - m_last < std::chrono::milliseconds(20)) return false;
            m_last = now;
            py::gil_scoped_acquire gil;
            // Python runs signal handlers only in its main thread; elsewhere this returns 0 and
            // the call goes on.
            if (PyErr_CheckSignals() == 0) return false;
            // The constructor fetches the pending Python error and clears the indicator, so it
            // must run with the GIL held. The error then waits here while the C++ call unwinds.
            m_error = std::make_unique<py::error_already_set>();
            return true;
        };
    }
    // With the GIL held, after the call raised Cancelled.
    [[noreturn]] void raise() {
        // Rethrown, the stored error reaches Python as the handler's own exception, such as
        // KeyboardInterrupt. Without one, the caller gets RuntimeError.
        if (m_error) throw std::move(*m_error);
        throw std::runtime_error("the call was stopped");
    }

private:
    std::chrono::steady_clock::time_point m_last{};
    // Null until a signal handler has raised; raise() tells the two cases apart by it.
    std::unique_ptr<py::error_already_set> m_error;
};

// Runs a long C++ call without the GIL, stopping it at a pending interrupt.
template <typename Call>
auto interruptible(Call call) {
    // Declared outside the try block so that it, and the error it keeps, are still there in the
    // catch clause.
    Interrupt interrupt;
    try {
        // The call must not touch Python objects while this lives. Unwinding destroys it before
        // the catch clause runs, so raise() has the GIL again; on a normal return the result is
        // complete before the GIL is retaken.
        py::gil_scoped_release release;
        return call(interrupt.check());
    } catch (const Cancelled&) {
        interrupt.raise();
    }
}

}  // namespace

// Each class is bound before the functions that return it, so that the signatures pybind11 writes
// into the docstrings show Python names instead of C++ ones.
PYBIND11_MODULE(_numerov, m) {
    m.doc() = "numerov's calculation, level search, scan, pictures and results file (the engine of numerov)";
    m.attr("__version__") = NUMEROV_RELEASE;
    m.attr("version_text") = version_text();

    // The failures, under one base; the most derived are tried first.
    static py::exception<CalculationError> calculation_error(m, "CalculationError", PyExc_Exception);
    // The base exception must exist before this line, since its pointer makes "except
    // CalculationError" catch the derived ones too. They are static so that the translator, a
    // lambda without captures, can name them.
    static py::exception<Overflow> overflow(m, "Overflow", calculation_error.ptr());
    static py::exception<DivisionByZero> division(m, "DivisionByZero", calculation_error.ptr());
    static py::exception<IllegalFunctionCall> illegal(m, "IllegalFunctionCall", calculation_error.ptr());
    static py::exception<SubscriptOutOfRange> subscript(m, "SubscriptOutOfRange", calculation_error.ptr());
    static py::exception<RadiusTooLarge> radius(m, "RadiusTooLarge", calculation_error.ptr());
    static py::exception<FileError> file_error(m, "FileError", calculation_error.ptr());
    // An exception matching no clause leaves the lambda, and pybind11 tries its other translators:
    // std::invalid_argument becomes ValueError that way. A new derived failure needs its clause
    // above CalculationError, or it is reported as the base.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const Overflow& e) {
            overflow(e.what());
        } catch (const DivisionByZero& e) {
            division(e.what());
        } catch (const IllegalFunctionCall& e) {
            illegal(e.what());
        } catch (const SubscriptOutOfRange& e) {
            subscript(e.what());
        } catch (const RadiusTooLarge& e) {
            radius(e.what());
        } catch (const FileError& e) {
            file_error(e.what());
        } catch (const CalculationError& e) {
            calculation_error(e.what());
        }
    });

    // No constructor is bound, so Python cannot build a Request; it reads one from a Calculation.
    py::class_<Request>(m, "Request")
        .def_property_readonly("kind", [](const Request& r) { return static_cast<int>(r.kind); })
        .def_readonly("charge", &Request::charge)
        .def_readonly("L", &Request::L)
        .def_readonly("energy", &Request::energy)
        .def_readonly("rmax", &Request::rmax)
        .def_readonly("points", &Request::points)
        .def_readonly("parameters", &Request::parameters)
        // A kind's parameter by its name, 0 where the request's kind has none.
        .def("__getattr__", [](const Request& r, const std::string& name) -> py::object {
            // Python calls __getattr__ only after the normal lookup fails, so charge or rmax never
            // come here. The search covers every kind, not just this request's; a name no kind has
            // raises AttributeError, which hasattr relies on.
            for (const KindDescription& kind : kinds()) {
                for (const ParameterDescription& parameter : kind.parameters) {
                    if (parameter.name != name) continue;
                    const auto given = r.parameters.find(name);
                    if (given == r.parameters.end()) return py::float_(0.0);
                    // A number comes back as the stored single widened to a double: 0.1 reads
                    // 0.10000000149011612. A formula comes back as text.
                    return py::cast(given->second);
                }
            }
            throw py::attribute_error("'Request' object has no attribute '" + name + "'");
        });

    // Builds fresh lists on each call, so Python may change them freely. The first item of each
    // tuple is the number that calculate, scan and levels take as kind.
    m.def("kinds", [] {
        py::list out;
        for (const KindDescription& kind : kinds()) {
            py::list parameters;
            for (const ParameterDescription& p : kind.parameters) parameters.append(py::make_tuple(p.name, p.label, p.unit, p.text));
            out.append(py::make_tuple(static_cast<int>(kind.kind), kind.name, parameters));
        }
        return out;
    });

    py::class_<Picture, std::shared_ptr<Picture>>(m, "Picture")
        .def_property_readonly("pixels", [](py::object self) {
            const auto& p = self.cast<const Picture&>();
            // Rows come first, so Python indexes pixels[y, x]: x = 3, y = 2 is element 2 * 640 + 3
            // = 1283. The property takes the Python object itself because the view needs it as
            // owner.
            return view(p.pixels.data(), {Picture::height, Picture::width}, self);
        })
        .def_property_readonly("palette", [](py::object self) {
            const auto& p = self.cast<const Picture&>();
            // The sixteen triples lie one after another, so a pointer to the first byte serves for
            // all 48: the green of colour 5 is element 5 * 3 + 1 = 16.
            return view(p.palette[0].data(), {16, 3}, self);
        })
        .def("png", [](const Picture& p) { return bytes_of(shown_png(p)); })
        .def("raw_png", [](const Picture& p) { return bytes_of(raw_png(p)); });

    // The arrays r and P point into the object's vectors, so nothing may resize these once Python
    // holds it; the methods bound here take it as const.
    py::class_<Calculation, std::shared_ptr<Calculation>>(m, "Calculation")
        .def_readonly("request", &Calculation::request)
        .def_readonly("point_count", &Calculation::point_count)
        .def_readonly("grid_scale", &Calculation::grid_scale)
        .def_readonly("index_scale", &Calculation::index_scale)
        .def_readonly("norm_sum", &Calculation::norm_sum)
        .def_readonly("peak", &Calculation::peak)
        .def_readonly("peak_index", &Calculation::peak_index)
        .def_readonly("peak_r", &Calculation::peak_r)
        .def_readonly("nodes", &Calculation::nodes)
        .def_readonly("origin_value", &Calculation::origin_value)
        .def_property_readonly("r", [](py::object self) {
            const auto& c = self.cast<const Calculation&>();
            return view(c.r.data(), {static_cast<py::ssize_t>(c.r.size())}, self);
        })
        .def_property_readonly("P", [](py::object self) {
            const auto& c = self.cast<const Calculation&>();
            return view(c.P.data(), {static_cast<py::ssize_t>(c.P.size())}, self);
        })
        .def("radial_picture", [](const Calculation& c, double zoom, bool maximum_line) {
            return std::make_shared<Picture>(radial_picture(c, single(zoom, "zoom"), maximum_line));
        }, py::arg("zoom") = 1.0, py::arg("maximum_line") = true)
        .def("density_picture", [](const Calculation& c) { return std::make_shared<Picture>(density_picture(c)); })
        .def("results_text", [](const Calculation& c, std::optional<std::vector<int>> when) {
            // Returned as bytes because the file is in code page 437, which Python must not decode
            // as UTF-8.
            if (!when) return py::bytes(results_text(c));
            // Only the count is checked here, before the six elements are read; a date that does
            // not exist is refused by results_text.
            if (when->size() != 6) throw std::invalid_argument("when is (year, month, day, hour, minute, second)");
            const DateTime at{(*when)[0], (*when)[1], (*when)[2], (*when)[3], (*when)[4], (*when)[5]};
            return py::bytes(results_text(c, at));
        }, py::arg("when") = py::none())
        .def("save", [](const Calculation& c, const std::string& path) { save_results(c, path); });

    using Parameters = std::map<std::string, ParameterArgument>;
    // Runs with the GIL held and without an interrupt check, unlike scan and levels: a
    // KeyboardInterrupt is raised after the calculation returns.
    m.def("calculate", [](int kind, double charge, double L, double energy, double rmax, int points,
                          const Parameters& parameters) {
        return std::make_shared<Calculation>(calculate(request_of(kind, charge, L, energy, rmax, points, parameters)));
    }, py::arg("kind"), py::arg("charge"), py::arg("L"), py::arg("energy"), py::arg("rmax"), py::arg("points"),
       py::arg("parameters"));

    // The string_view looks into the Python object's own buffer, which the argument keeps alive
    // for the length of the call.
    m.def("read_results_text", [](const py::bytes& bytes, const std::string& source) {
        return std::make_shared<Calculation>(read_results_text(std::string_view(bytes), source));
    });

    // Times the C++ calculation alone, for the benchmark of the module's
    // own cost: seconds per calculation over `repeats`.
    m.def("_time_calculation", [](int kind, double charge, double L, double energy, double rmax, int points,
                                  int repeats) {
        // Built before the GIL is released, as a refused value needs it for its message.
        const Request r = request_of(kind, charge, L, energy, rmax, points, {});
        py::gil_scoped_release release;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i) {
            const auto c = std::make_shared<Calculation>(calculate(r));
            if (c->point_count == 0) break;
        }
        // The mean includes making and freeing each shared result. The divisor is repeats, which
        // must be above 0.
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
    });

    py::class_<Scan, std::shared_ptr<Scan>>(m, "Scan")
        .def_readonly("point_count", &Scan::point_count)
        .def_readonly("threads_used", &Scan::threads_used)
        .def_readonly("failures", &Scan::failures)
        .def_property_readonly("energies", [](py::object self) {
            const auto& s = self.cast<const Scan&>();
            return view(s.energies.data(), {static_cast<py::ssize_t>(s.energies.size())}, self);
        })
        .def_property_readonly("P", [](py::object self) {
            const auto& s = self.cast<const Scan&>();
            // One row per energy, each point_count + 1 values long because index 0 is stored too:
            // with 1000 points, P[2, 5] is element 2 * 1001 + 5 = 2007.
            return view(s.P.data(), {static_cast<py::ssize_t>(s.energies.size()), s.point_count + 1}, self);
        })
        .def_property_readonly("nodes", [](py::object self) {
            const auto& s = self.cast<const Scan&>();
            return view(s.nodes.data(), {static_cast<py::ssize_t>(s.nodes.size())}, self);
        })
        .def_property_readonly("origin_value", [](py::object self) {
            const auto& s = self.cast<const Scan&>();
            return view(s.origin_value.data(), {static_cast<py::ssize_t>(s.origin_value.size())}, self);
        })
        .def_property_readonly("peak", [](py::object self) {
            const auto& s = self.cast<const Scan&>();
            return view(s.peak.data(), {static_cast<py::ssize_t>(s.peak.size())}, self);
        })
        .def_property_readonly("peak_r", [](py::object self) {
            const auto& s = self.cast<const Scan&>();
            return view(s.peak_r.data(), {static_cast<py::ssize_t>(s.peak_r.size())}, self);
        });

    // With forcecast, a list or an integer array is accepted and converted to contiguous doubles
    // first.
    m.def("scan", [](py::array_t<double, py::array::c_style | py::array::forcecast> energies, int kind,
                     double charge, double L, double rmax, int points, const Parameters& parameters,
                     unsigned threads) {
        // The energy field is filled with -0.5, while the energies to scan travel separately in e.
        const Request r = request_of(kind, charge, L, -0.5, rmax, points, parameters);
        // Tested before the copy, because size() counts all elements of any shape and at(k) takes
        // a single index here.
        if (energies.ndim() != 1) throw std::invalid_argument("energies must be a one-dimensional sequence");
        std::vector<float> e(static_cast<std::size_t>(energies.size()));
        // Narrowing needs the GIL, so it is done ahead of interruptible, and one value out of
        // range refuses the scan before it starts. The copy also keeps the scan off NumPy's memory
        // while other Python threads run.
        for (py::ssize_t k = 0; k < energies.size(); ++k) e[static_cast<std::size_t>(k)] = single(energies.at(k), "energy");
        return std::make_shared<Scan>(
            interruptible([&](const Cancellation& cancelled) { return scan(r, e, threads, cancelled); }));
    });

    py::class_<Level>(m, "Level")
        .def_readonly("n", &Level::n)
        .def_readonly("L", &Level::L)
        .def_readonly("found", &Level::found)
        .def_readonly("nodes", &Level::nodes)
        .def_readonly("energy", &Level::energy)
        .def_readonly("peak", &Level::peak)
        .def_readonly("peak_r", &Level::peak_r)
        .def_readonly("exact", &Level::exact)
        // The single as NumPy shows it: 23.6, not 23.600000381469727.
        .def_property_readonly("rmax", [](const Level& l) { return py::module_::import("numpy").attr("float32")(l.rmax); })
        .def_readonly("held", &Level::held)
        .def_readonly("resolved", &Level::resolved)
        .def_readonly("message", &Level::message);

    m.def("levels", [](int kind, double charge, double L, double rmax, int points, const Parameters& parameters,
                       std::optional<std::vector<int>> states, std::optional<double> below, bool auto_rmax) {
        LevelQuery query;
        if (states) query.states = *states;
        // With None the optional stays empty, so a limit of 0 is different from no limit.
        if (below) query.below = single(*below, "below");
        query.rmax = auto_rmax ? RmaxChoice::Auto : RmaxChoice::Given;
        // The search does not read the energy, so 0 will do. The same holds for rmax when it is
        // chosen automatically, but it must still fit a single to pass request_of.
        const Request r = request_of(kind, charge, L, 0, rmax, points, parameters);
        LevelsFound found = interruptible([&](const Cancellation& cancelled) {
            // The cancellation belongs to the Interrupt made inside interruptible, so it can only
            // be put into the query here, just before the search starts.
            query.cancelled = cancelled;
            return find_levels(r, query);
        });
        // Built after the GIL is taken again; the levels become a Python list of their own copies.
        return py::make_tuple(found.levels, found.tsv);
    });

    // Two refusals meet here, both ValueError in Python: 1e39 fails in single(), while an infinity
    // or NaN passes it and is refused by table_number_text.
    m.def("table_number_text", [](double value) { return table_number_text(single(value, "value")); });
    // The translator registered above also serves the explore view's methods, since pybind11 does
    // not tie it to one class.
    numerov::python::add_explore(m);
}
