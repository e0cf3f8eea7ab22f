// The C++ library's side of the Python tests: one calculation through the
// public API, its r(i) and P(i) printed as the bits of the singles, one
// "i r P" line per point, or the failure's class and message.
//   dump_calculation KIND Z L E RMAX POINTS [A a1 a2 H D ELECTRONS]
#include <numerov/numerov.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

int main(int argc, char** argv) {
    if (argc != 7 && argc != 13) {
        std::fprintf(stderr, "usage: dump_calculation KIND Z L E RMAX POINTS [A a1 a2 H D ELECTRONS]\n");
        return 2;
    }
    auto real = [&](int i) { return std::strtof(argv[i], nullptr); };
    numerov::api::Request request;
    request.kind = static_cast<numerov::api::Kind>(std::atoi(argv[1]));
    request.charge = real(2);
    request.L = real(3);
    request.energy = real(4);
    request.rmax = real(5);
    request.points = std::atoi(argv[6]);
    // The kind's own parameters, in the order of the kinds table's kinds 2
    // and 3 (A a1 a2, then H D ELECTRONS); the others are not given.
    if (argc == 13) {
        int at = 7;
        for (const numerov::api::KindDescription& kind : numerov::api::kinds()) {
            for (const numerov::api::ParameterDescription& parameter : kind.parameters) {
                if (kind.kind == request.kind) request.parameters[parameter.name] = real(at);
                ++at;
            }
        }
    }
    try {
        const numerov::api::Calculation c = numerov::api::calculate(request);
        for (std::size_t i = 0; i < c.P.size(); ++i) {
            std::printf("%zu %08x %08x\n", i, std::bit_cast<std::uint32_t>(c.r[i]), std::bit_cast<std::uint32_t>(c.P[i]));
        }
    } catch (const numerov::api::CalculationError& error) {
        std::printf("failure %s\n", error.what());
        return 1;
    }
    return 0;
}
