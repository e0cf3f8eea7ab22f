/*
 * Searches for level 2 on the request's own grid, then calculates at the energy found and prints
 * the peak.
 */
#include <numerov/numerov.h>
#include <cstdio>

int main() {
    numerov::api::Request request;  // kind 1, Z = 1, L = 0, 401 points
    request.rmax = 60;
    request.energy = numerov::api::levels(request, {2}).at(0).energy;
    const numerov::api::Calculation psi = numerov::api::calculate(request);
    std::printf("E = %.9g: max |P| = %.7g at r = %.7g\n", request.energy, psi.peak, psi.peak_r);
}
