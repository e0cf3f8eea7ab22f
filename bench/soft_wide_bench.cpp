// The software extended format against the x87 long double, one operation at
// a time, on operands of the sizes the calculations meet. The whole
// calculation is Solver_Calculation in a build with NUMEROV_SOFT_WIDE=ON
// against one without.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/soft_wide.h"

namespace {

using numerov::SoftWide;

// Each timed pass covers this many operands, and the item counts below multiply by it, so the
// reported rates are per operation.
constexpr int operand_count = 1024;

// The sum falls from about 1.02 at i = 1 to about 0.28 at i = 7, then climbs to about 20.2 at i =
// 1024. Every operand is therefore positive, which the divisions, square roots and logarithms
// below rely on.
template <class T>
std::vector<T> operands() {
    std::vector<T> v;
    for (int i = 1; i <= operand_count; ++i) {
        // Values between about 0.01 and 20, with full singles' significands.
        const float f = static_cast<float>(i) * 0.0197f + 1.0f / static_cast<float>(i);
        // The value is formed in single and converted last, so both formats start from the same
        // float.
        v.push_back(T(f));
    }
    return v;
}

template <class T, class Op>
void binary(benchmark::State& state, Op op) {
    const std::vector<T> a = operands<T>();
    std::vector<T> b = operands<T>();
    // Shifting by 7 pairs a[0], about 1.02, with the value for i = 8, about 0.28; unshifted, every
    // division would be x / x.
    std::rotate(b.begin(), b.begin() + 7, b.end());
    for (auto _ : state) {
        for (int i = 0; i < operand_count; ++i) {
            T r = op(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]);
            // Without this the unused result would let the optimiser drop the operation being
            // timed.
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * operand_count);
}

template <class T, class Op>
void unary(benchmark::State& state, Op op) {
    const std::vector<T> a = operands<T>();
    for (auto _ : state) {
        for (int i = 0; i < operand_count; ++i) {
            // The result type is deduced because it need not be T: the ToSingle cases return a
            // float.
            auto r = op(a[static_cast<std::size_t>(i)]);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * operand_count);
}

void Native_Add(benchmark::State& s) { binary<long double>(s, [](long double x, long double y) { return x + y; }); }
void Soft_Add(benchmark::State& s) { binary<SoftWide>(s, [](SoftWide x, SoftWide y) { return x + y; }); }
void Native_Multiply(benchmark::State& s) { binary<long double>(s, [](long double x, long double y) { return x * y; }); }
void Soft_Multiply(benchmark::State& s) { binary<SoftWide>(s, [](SoftWide x, SoftWide y) { return x * y; }); }
void Native_Divide(benchmark::State& s) { binary<long double>(s, [](long double x, long double y) { return x / y; }); }
void Soft_Divide(benchmark::State& s) { binary<SoftWide>(s, [](SoftWide x, SoftWide y) { return x / y; }); }
void Native_SquareRoot(benchmark::State& s) { unary<long double>(s, [](long double x) { return sqrtl(x); }); }
void Soft_SquareRoot(benchmark::State& s) { unary<SoftWide>(s, [](SoftWide x) { return sqrt(x); }); }
// Negating keeps the results between about 0.76 and 2e-9; the negation is timed too.
void Native_Exponential(benchmark::State& s) { unary<long double>(s, [](long double x) { return expl(-x); }); }
void Soft_Exponential(benchmark::State& s) { unary<SoftWide>(s, [](SoftWide x) { return exp(-x); }); }
void Native_Logarithm(benchmark::State& s) { unary<long double>(s, [](long double x) { return logl(x); }); }
void Soft_Logarithm(benchmark::State& s) { unary<SoftWide>(s, [](SoftWide x) { return log(x); }); }
// Dividing by 3 first usually leaves bits that a float cannot hold, so the narrowing has to round.
// The time includes that division.
void Native_ToSingle(benchmark::State& s) {
    unary<long double>(s, [](long double x) { return static_cast<float>(x / 3); });
}
void Soft_ToSingle(benchmark::State& s) {
    unary<SoftWide>(s, [](SoftWide x) { return (x / 3).to_single(); });
}

BENCHMARK(Native_Add);
BENCHMARK(Soft_Add);
BENCHMARK(Native_Multiply);
BENCHMARK(Soft_Multiply);
BENCHMARK(Native_Divide);
BENCHMARK(Soft_Divide);
BENCHMARK(Native_SquareRoot);
BENCHMARK(Soft_SquareRoot);
BENCHMARK(Native_Exponential);
BENCHMARK(Soft_Exponential);
BENCHMARK(Native_Logarithm);
BENCHMARK(Soft_Logarithm);
BENCHMARK(Native_ToSingle);
BENCHMARK(Soft_ToSingle);

}  // namespace
