#pragma once
// The screen's pixels in a picture of any size, as 32-bit ARGB: each picture
// pixel shows the screen pixel that picture_layout.h picks, in its palette
// colour, inverted in the text cells selected with the mouse. No SDL here:
// the window locks a texture and hands over its memory.
#include <cstdint>
#include <vector>

#include "screen/screen_model.h"

namespace numerov {

std::uint32_t argb_of(const Rgb& rgb);

// Text cells first ... last (row * 80 + column, both included) in reading
// order; none when first > last.
struct CellRange {
    int first = 0;
    int last = -1;
    bool empty() const { return first > last; }
    bool holds(int cell) const { return cell >= first && cell <= last; }
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

class PictureFilling {
public:
    // A picture of width x height pixels (either may be 0).
    PictureFilling(int width_px, int height_px);

    int width_px() const { return static_cast<int>(m_source_columns.size()); }
    int height_px() const { return static_cast<int>(m_source_rows.size()); }

    // Fills `pixels`: height_px() rows of width_px() values, each row
    // `pitch_bytes` after the one before. The pixels of the `selected` cells
    // have their colour inverted (each of red, green, blue as 255 - it).
    void fill(const ScreenModel& screen, void* pixels, int pitch_bytes, CellRange selected = {}) const;

private:
    std::vector<int> m_source_columns;  // the screen column of each picture column
    std::vector<int> m_source_rows;
};

}  // namespace numerov
