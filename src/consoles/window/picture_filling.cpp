/*
 * Scaling is split in two: the constructor works out once which screen column and row each picture
 * pixel shows, and fill() only looks these up for each frame. Fill() turns the palette into ARGB
 * first, then draws row by row, inverting selected cells after a row's colours are in place. An
 * object serves one picture size, so a new size needs a new object.
 */
#include "consoles/window/picture_filling.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "pictures/picture_layout.h"

namespace numerov {

// Alpha is always full: red 255, green 128, blue 0 gives 0xFFFF8000.
std::uint32_t argb_of(const Rgb& rgb) {
    return 0xFF000000U | (std::uint32_t{rgb.red} << 16) | (std::uint32_t{rgb.green} << 8) | rgb.blue;
}

PictureFilling::PictureFilling(int width_px, int height_px) {
    // A negative size counts as 0, leaving a table empty and its loop unrun.
    m_source_columns.resize(static_cast<std::size_t>(std::max(width_px, 0)));
    for (int x = 0; x < width_px; ++x) {
        m_source_columns[static_cast<std::size_t>(x)] = source_pixel(x, width_px, ScreenModel::width_px);
    }
    m_source_rows.resize(static_cast<std::size_t>(std::max(height_px, 0)));
    for (int y = 0; y < height_px; ++y) {
        m_source_rows[static_cast<std::size_t>(y)] = source_pixel(y, height_px, ScreenModel::height_px);
    }
}

// A picture row that shows the same screen row as the one above is a copy of it.
void PictureFilling::fill(const ScreenModel& screen, void* pixels, int pitch_bytes, CellRange selected) const {
    constexpr int cell = ScreenModel::cell_px;
    constexpr std::uint32_t inverted = 0x00FFFFFFU;
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = argb_of(screen.palette()[i]);
    auto* const base = static_cast<unsigned char*>(pixels);
    const std::size_t row_bytes = m_source_columns.size() * sizeof(std::uint32_t);
    // No screen row is -1, so the first picture row is always drawn in full.
    int previous_source_row = -1;
    for (int y = 0; y < height_px(); ++y) {
        auto* const row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * pitch_bytes);
        const int source_row = m_source_rows[static_cast<std::size_t>(y)];
        // The row above already has its inversion, which the copy keeps; inverting again would
        // undo it.
        if (source_row == previous_source_row) {
            std::memcpy(row, base + static_cast<std::ptrdiff_t>(y - 1) * pitch_bytes, row_bytes);
            continue;
        }
        const std::uint8_t* const source = screen.pixels().data() + source_row * ScreenModel::width_px;
        for (std::size_t x = 0; x < m_source_columns.size(); ++x) {
            // The mask keeps the index within the 16 colours.
            row[x] = colours[source[m_source_columns[x]] & 15U];
        }
        // The division comes first, to drop the pixel row within the cell. Cells 75 to 85 invert
        // columns 75 to 79 of text row 0 and 0 to 5 of row 1.
        const int first_cell_of_row = source_row / cell * ScreenModel::text_columns;
        if (!selected.empty() && selected.first < first_cell_of_row + ScreenModel::text_columns &&
            selected.last >= first_cell_of_row) {
            for (std::size_t x = 0; x < m_source_columns.size(); ++x) {
                if (selected.holds(first_cell_of_row + m_source_columns[x] / cell)) row[x] ^= inverted;
            }
        }
        previous_source_row = source_row;
    }
}

}  // namespace numerov
