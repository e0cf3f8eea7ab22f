#pragma once
// Shows a calculation on the screen: a header line at the cursor as each of
// its steps starts, and the progress counter on row 20, column 1.
#include <string_view>

#include "output/screen_channel.h"
#include "solver/calculation_report.h"

namespace numerov {

// The header lines of the two steps, in the dialogue's language.
struct CalculationHeaders {
    std::string_view integration;
    std::string_view normalisation;
};

class ScreenCalculationReport final : public CalculationReport {
public:
    ScreenCalculationReport(ScreenChannel& screen, CalculationHeaders headers)
        : m_screen(screen), m_headers(headers) {}
    // The header line and a line end.
    void integration_starts() override { header_line(m_headers.integration); }
    // The number item of i, then a line end.
    void progress(int i) override;
    void normalisation_starts() override { header_line(m_headers.normalisation); }

private:
    void header_line(std::string_view text);

    ScreenChannel& m_screen;
    CalculationHeaders m_headers;
};

}  // namespace numerov
