#pragma once
// One calculation of numerov's dialogue: the potential and its parameters,
// the charge, L, the energy, the maximum radius and the point count in, the
// grid r(i) and the normalised radial function P(i) out, every value the
// single the program stores. Atomic units throughout (lengths in bohr,
// energies in hartree).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace numerov::api {

// The potential menu's numbers.
enum class Kind : int { None = 0, Hydrogenic = 1, Orsenda = 2, GreenSellinZachor = 3 };

// The dialogue's answers. Each real is read as the dialogue stores it: a
// single.
struct Request {
    Kind kind = Kind::Hydrogenic;
    float charge = 1;                       // Z
    float A = 0, a1 = 0, a2 = 0;            // kind 2 (Orsenda)
    float H = 0, D = 0, electrons = 0;      // kind 3 (Green-Sellin-Zachor)
    float L = 0;                            // angular momentum, any real
    float energy = -0.5f;                   // E, 0 or below
    float rmax = 30;                        // the grid's last radius
    // The answer to the point count, taken as the dialogue takes it:
    // 0 means 400, and N = floor(points / 2) * 2 + 1; N must be 3 ... 32767.
    int points = 401;
};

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

// A request the dialogue could not have been given (a kind other than 0 ... 3,
// a point count out of range, a value that is not a finite number, a
// negative Rmax) is refused with std::invalid_argument, whose message says
// the rule.
void check_request(const Request& request);

// The number of grid points N the request's answer gives.
int point_count_of(const Request& request);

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
// them. Raises std::invalid_argument or one of the errors above.
Calculation calculate(const Request& request);

// Many energies with the rest of the request kept, on `threads` threads
// (0: one per hardware thread).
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
Scan scan(const Request& request, const std::vector<float>& energies, unsigned threads = 0);

}  // namespace numerov::api
