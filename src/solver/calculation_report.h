#pragma once
// What a calculation tells while it runs: where each of its two steps starts
// and how far the integration has come. The solver does no output; the
// report decides what to show (the screen's header lines and counter).
namespace numerov {

class CalculationReport {
public:
    virtual ~CalculationReport() = default;
    // The inward integration starts (before its first pass, and also when
    // the grid is too small for any).
    virtual void integration_starts() = 0;
    // The pass at grid point i starts: N - 1 down to 2.
    virtual void progress(int i) = 0;
    // The normalisation and the search for the peak start.
    virtual void normalisation_starts() = 0;
};

// For calculations nobody watches (searches, dumps, benchmarks).
class SilentCalculationReport final : public CalculationReport {
public:
    void integration_starts() override {}
    void progress(int) override {}
    void normalisation_starts() override {}
};

}  // namespace numerov
