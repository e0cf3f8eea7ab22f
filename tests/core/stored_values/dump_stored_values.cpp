// Writes every stored value of a fixed list of whole calculations as hex:
// the grid's radii, P(0 ... N), the summary, the zoomed plot's last index
// and a digest of the plot pixels. Built once with long double and once with
// the software Wide; the two outputs must be the same file.
//
// The list: every potential kind, N = 3, 401, 1001 and 2001, four values of
// Rmax, L = 0 ... 2 and a few thousand energies in all.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "core/fault.h"
#include "plots/density_plot.h"
#include "plots/radial_plot.h"
#include "screen/screen_model.h"
#include "solver/numerov.h"
#include "solver/potential.h"

namespace {

using namespace numerov;

// Prints the bits, so two values agree in the output only when every bit does: 0 gives 00000000
// and -0 gives 80000000. The cast compiles only while Stored is four bytes wide.
std::uint32_t hex(Stored x) { return std::bit_cast<std::uint32_t>(x); }

// The line break comes before values 0, 8, 16 and so on, which leaves the label alone on its row.
// An empty span gives the label and one line end.
void dump_values(std::FILE* out, const char* label, std::span<const Stored> values) {
    std::fprintf(out, "%s", label);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::fprintf(out, "%s%08x", i % 8 == 0 ? "\n" : " ", hex(values[i]));
    }
    std::fprintf(out, "\n");
}

// The digest depends on the order of the pixels, so the rows must be walked the same way in both
// builds. The product wraps modulo 2^64, as unsigned arithmetic does.
std::uint64_t pixel_digest(const ScreenModel& screen) {
    std::uint64_t h = 14695981039346656037u;  // FNV-1a
    for (int y = 0; y < ScreenModel::height_px; ++y) {
        for (int x = 0; x < ScreenModel::width_px; ++x) {
            h = (h ^ screen.pixel(x, y)) * 1099511628211u;
        }
    }
    return h;
}

// The heading is written before the try block, so a calculation that faults is still identified. A
// Fault ends this calculation alone: the values already dumped stay, and its message becomes part
// of the output to be compared.
void calculate(std::FILE* out, const CalculationInput& input, bool draw) {
    std::fprintf(out, "calculation kind %d N %d Z %08x E %08x Rmax %08x L %08x\n", static_cast<int>(input.kind),
                 input.point_count, hex(input.nuclear_charge), hex(input.energy), hex(input.max_radius),
                 hex(input.angular_momentum));
    try {
        const RadialGrid grid = make_radial_grid(input.point_count, input.max_radius);
        std::vector<Stored> radii;
        // Starts at point 0 so that radii[x] is the radius of point x, which the next loop relies
        // on.
        for (int x = 0; x <= input.point_count; ++x) radii.push_back(grid.radius(x));
        dump_values(out, "radii", radii);
        std::vector<Stored> f;
        for (int x = 1; x <= input.point_count; ++x) f.push_back(radial_coefficient(input, radii[x]));
        dump_values(out, "f", f);
        WaveFunction p(input.point_count);
        if (!compute_seeds(input, grid, p)) {
            std::fprintf(out, "seed is zero\n");
            return;
        }
        SilentCalculationReport report;
        integrate_inward(input, grid, p, report);
        // Dumped before normalise_and_find_peak gets the same p, so a difference that arises in
        // the integration can be told from one that arises in the normalisation.
        dump_values(out, "integrated", p.values());
        const SolutionSummary summary = normalise_and_find_peak(grid, p, report);
        dump_values(out, "normalised", p.values());
        std::fprintf(out, "summary %08x %08x %d %08x\n", hex(summary.norm_sum), hex(summary.peak_value),
                     summary.peak_index, hex(summary.peak_radius));
        for (const Stored zoom : {0.5f, 1.0f, 2.5f, 10.0f, 37.0f}) {
            std::fprintf(out, "shown at zoom %08x: %d\n", hex(zoom),
                         last_shown_index(grid, p, input.max_radius, zoom));
        }
        if (draw) {
            // A new screen for each drawn calculation keeps earlier pixels out of the digest,
            // which is taken once, after all three plots.
            ScreenModel screen;
            screen.open_graphics_screen();
            draw_radial_plot(screen, grid, p, input.max_radius, 1);
            draw_radial_plot(screen, grid, p, input.max_radius, 4);
            draw_density_plot(screen, grid, p, summary, input.max_radius);
            std::fprintf(out, "pixels %016llx\n", static_cast<unsigned long long>(pixel_digest(screen)));
        }
    } catch (const Fault& fault) {
        std::fprintf(out, "fault %s\n", fault.what());
    }
}

// The parameters of the screened potentials: light and heavy atoms.
struct Atom {
    // The rows of atoms are filled by position, so reordering these fields would shift the
    // parameters without a compile error.
    Stored z, a, a1, a2, h, d, electrons;
};
constexpr Atom atoms[] = {
    {3, 0.6f, 3.2f, 1.1f, 1.2f, 0.45f, 3},
    {11, 0.45f, 5.4f, 1.6f, 2.1f, 0.62f, 11},
    {19, 0.7f, 7.9f, 2.3f, 2.9f, 0.81f, 18},
};

}  // namespace

// Returns 2 for a wrong argument count and 1 when the file cannot be opened or closed. A Fault
// inside a calculation leaves the status at 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    constexpr int energies_per_case = 200;
    constexpr Stored radii[] = {8, 15, 30, 60};
    int count = 0;
    for (const PotentialKind kind : {PotentialKind::Hydrogenic, PotentialKind::Orsenda,
                                     PotentialKind::GreenSellinZachor, PotentialKind::None}) {
        for (const int n : {3, 401, 1001, 2001}) {
            // The index j alone picks the case. With j = 7 the atom is the second, L is 1, Rmax is
            // radii[2] = 30 and a hydrogenic Z is 4.
            for (int j = 0; j < energies_per_case; ++j) {
                const Atom& atom = atoms[j % 3];
                CalculationInput input;
                input.point_count = n;
                input.kind = kind;
                input.nuclear_charge = kind == PotentialKind::Hydrogenic ? static_cast<Stored>(1 + j % 4) : atom.z;
                input.param_A = atom.a;
                input.param_a1 = atom.a1;
                input.param_a2 = atom.a2;
                input.param_H = atom.h;
                input.param_D = atom.d;
                input.electron_count = atom.electrons;
                input.angular_momentum = static_cast<Stored>(j % 3);
                input.max_radius = radii[(j / 3) % 4];
                // Energies from -8 to -0.005, spread unevenly, with
                // arbitrary low bits.
                const Stored fraction = static_cast<Stored>(j + 1) / energies_per_case;
                // Squaring crowds the energies towards zero: j = 0 gives about -0.0052 and j = 99
                // about -2.005. The last term is at most 6e-6, so the energy stays negative.
                input.energy = -(fraction * fraction * 8) - 0.005f + static_cast<Stored>(j % 7) * 1e-6f;
                // Every tenth energy is drawn, 20 of the 200 in each case.
                calculate(out, input, j % 10 == 0);
                ++count;
            }
        }
    }
    std::fprintf(out, "%d calculations\n", count);
    // Buffered output may reach the disk only here, so a failed write can first show as a failed
    // close.
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
