// Hydrogen's 2s level with numerov's library: the search, then the
// calculation at the energy found, its peak and its results file.
#include <numerov/numerov.h>

#include <cstdio>
#include <fstream>

int main() {
    numerov::api::Request request;  // kind 1, Z = 1, L = 0, 401 points
    request.rmax = 60;
    const auto states = numerov::api::levels(request, {2});
    request.energy = states.at(0).energy;
    const numerov::api::Calculation psi = numerov::api::calculate(request);
    std::printf("E = %.9g hartree: max |P| = %.7g at r = %.7g bohr, %d node(s)\n", request.energy, psi.peak,
                psi.peak_r, psi.nodes);
    std::ofstream("psi.txt", std::ios::binary) << numerov::api::results_text(psi);
    return 0;
}
