#pragma once
// Shows a calculation on the screen: a header line at the cursor as each of
// its steps starts, and the progress counter on row 20, column 1.
#include <string_view>

#include "output/screen_channel.h"
#include "solver/calculation_report.h"

namespace numerov {

inline constexpr std::string_view integration_header = "CALCULO DE LA FUNCION POR METODO DE NUMEROV";
inline constexpr std::string_view normalisation_header = "NORMALIZO EL ORBITAL CALCULADO Y BUSCO SU MAXIMO";

class ScreenCalculationReport final : public CalculationReport {
public:
    explicit ScreenCalculationReport(ScreenChannel& screen) : m_screen(screen) {}
    // The header line and a line end.
    void integration_starts() override { header_line(integration_header); }
    // The number item of i, then a line end.
    void progress(int i) override;
    void normalisation_starts() override { header_line(normalisation_header); }

private:
    void header_line(std::string_view text);

    ScreenChannel& m_screen;
};

}  // namespace numerov
