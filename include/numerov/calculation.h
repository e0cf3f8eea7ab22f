#pragma once
// One calculation of numerov's dialogue: the potential and its parameters,
// the charge, L, the energy, the maximum radius and the point count in, the
// grid r(i) and the normalised radial function P(i) out, every value the
// single the program stores. Atomic units throughout (lengths in bohr,
// energies in hartree).
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace numerov::api {

// The potential menu's numbers.
// Formula, the user's own V(r) (its parameter "potential", a formula in r
// such as "0.5*r^2" or a preset's name: harmonic, yukawa, woods-saxon,
// coulomb), is no number of the dialogue's menu.
enum class Kind : int { None = 0, Hydrogenic = 1, Orsenda = 2, GreenSellinZachor = 3, Formula = 4 };

// A kind's parameter is a number (a single, as the dialogue stores it) or
// a text.
using ParameterValue = std::variant<float, std::string>;

// The dialogue's answers. Each real is read as the dialogue stores it: a
// single.
struct Request {
    Kind kind = Kind::Hydrogenic;
    float charge = 1;                       // Z
    float L = 0;                            // angular momentum, any real
    float energy = -0.5f;                   // E, 0 or below
    float rmax = 30;                        // the grid's last radius
    // The answer to the point count, taken as the dialogue takes it:
    // 0 means 400, and N = floor(points / 2) * 2 + 1; N must be 3 ... 32767.
    int points = 401;
    // The kind's own parameters by their names in kinds() ("A", "a1", "a2"
    // of Orsenda, "H", "D", "electrons" of Green-Sellin-Zachor); one not
    // given is 0.
    std::map<std::string, ParameterValue, std::less<>> parameters;
};

// What each value of a request is: its name (numerov-levels' option and
// Python's keyword), how a table shows it and its unit ("" for a pure
// number).
struct ParameterDescription {
    std::string name, label, unit;
    bool text = false;  // a text rather than a number
};
struct KindDescription {
    Kind kind;
    std::string name;  // "Orsenda"
    std::vector<ParameterDescription> parameters;
};
// Every kind, in menu order (kind 0, no potential, has no entry).
const std::vector<KindDescription>& kinds();
// The values every request has: charge, L, energy, rmax.
const std::vector<ParameterDescription>& request_values();

// What a request is checked for: one calculation as the dialogue makes it,
// or the level search (a whole L from 0 to 1000, an Rmax above 0, D not 0).
enum class Use { Calculation, Search };

// A request the dialogue could not have been given (a kind other than
// 0 ... 3, a point count out of range, a value that is not a finite number,
// a negative Rmax, a parameter of another kind). what() reads
// "points needs a count that gives 3 to 32767 points, not 1".
class RequestError : public std::invalid_argument {
public:
    RequestError(std::string name, std::string reason, bool of_value, std::string given);
    // The value's name: "points", "A", "kind".
    const std::string& name() const noexcept { return m_name; }
    // The same refusal with each name of a value as prefix + name and the
    // value as given: "--points needs ..., not '1'".
    std::string worded(std::string_view prefix, std::string_view given) const;

private:
    std::string m_name, m_reason;
    bool m_of_value;
};

// Checks the whole request for its use; raises RequestError.
void check_request(const Request& request, Use use = Use::Calculation);

// Sets the value named (kind, points, charge, L, energy, rmax or a kind's
// parameter) from an answer's text, read as the dialogue reads its
// answers and checked for the use; raises RequestError.
void set_answer(Request& request, std::string_view name, std::string_view text, Use use = Use::Calculation);

// The number of grid points N the request's answer gives; raises
// RequestError.
int point_count_of(const Request& request);

// The failures of a calculation, each carrying the message of the
// program's failure report ("Overflow", "Division by zero", ...).
class CalculationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A stored value beyond the single range, 0 / 0, ... ("Overflow").
class Overflow : public CalculationError { public: using CalculationError::CalculationError; };
// A number other than 0 divided by 0 ("Division by zero").
class DivisionByZero : public CalculationError { public: using CalculationError::CalculationError; };
// The square root of a negative number, as for E > 0 ("Illegal function call").
class IllegalFunctionCall : public CalculationError { public: using CalculationError::CalculationError; };
// The array P cannot be made for the point count ("Subscript out of range").
class SubscriptOutOfRange : public CalculationError { public: using CalculationError::CalculationError; };
// The seed at Rmax rounds to 0: the dialogue's "radio maximo demasiado
// grande", after which it asks the radius again.
class RadiusTooLarge : public CalculationError { public: using CalculationError::CalculationError; };
// The results file cannot be written ("Path not found", "Disk full", ...).
class FileError : public CalculationError { public: using CalculationError::CalculationError; };

struct Calculation {
    Request request;
    int point_count = 0;           // N
    float grid_scale = 0;          // a, r(x) = a (exp(x / h) - 1)
    float index_scale = 0;         // h
    std::vector<float> r;          // r(0 ... N)
    std::vector<float> P;          // P(0 ... N); P(0) stays 0
    float norm_sum = 0;            // the normalisation's sum
    float peak = 0;                // max |P(i)|, as the dialogue shows it
    int peak_index = 0;
    float peak_r = 0;              // r at the peak
    int nodes = 0;                 // sign changes of P(1 ... N), zeros passed over
    double origin_value = 0;       // 2 P(1) - P(2): where the radial plot starts
};

// Seeds, inward integration, normalisation and peak, as the dialogue runs
// them. Raises RequestError or one of the errors above.
Calculation calculate(const Request& request);

// Asked between the steps of a long call (scan, the level search) at least
// every 100 ms or so: true stops the call, which then raises Cancelled.
using Cancellation = std::function<bool()>;
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("cancelled") {}
};

// Many energies with the rest of the request kept, on `threads` threads
// (0: one per processor this process may run on, as sched_getaffinity
// tells). When the system will not start every thread, those that started
// are stopped and joined and the failure (std::system_error) is raised.
// Energies that are not finite numbers raise RequestError.
struct Scan {
    int point_count = 0;
    std::vector<float> energies;
    std::vector<float> P;              // row k holds P(0 ... N) of energy k
    std::vector<std::int32_t> nodes;   // -1 where the calculation failed
    std::vector<double> origin_value;  // NaN where it failed
    std::vector<float> peak, peak_r;   // NaN where it failed
    std::vector<std::string> failures; // the message, "" where it succeeded
    unsigned threads_used = 0;
};
Scan scan(const Request& request, const std::vector<float>& energies, unsigned threads = 0,
          const Cancellation& cancelled = {});

}  // namespace numerov::api
