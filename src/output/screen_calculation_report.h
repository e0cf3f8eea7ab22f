#pragma once
// Shows a calculation's header lines at the cursor and its progress counter
// on row 20, column 1.
#include "output/screen_channel.h"
#include "solver/calculation_report.h"

namespace numerov {

class ScreenCalculationReport final : public CalculationReport {
public:
    explicit ScreenCalculationReport(ScreenChannel& screen) : m_screen(screen) {}
    void header_line(std::string_view text) override;
    void progress(int i) override;

private:
    ScreenChannel& m_screen;
};

}  // namespace numerov
