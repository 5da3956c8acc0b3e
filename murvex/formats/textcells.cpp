/*
 * Lays character and attribute byte pairs out row after row into a Picture, rounding the height up
 * so that a partly filled last row still counts.
 */
#include "murvex/formats/textcells.h"

namespace murvex {

bool storedcells(std::string_view data, uint32_t width, Picture& p) {
    const std::size_t cells = data.size() / 2;
    if (cells == 0 || width == 0) return false;
    // Halving drops an odd trailing byte, so 321 bytes at width 80 make 160 cells and 2 rows.
    const std::size_t height = (cells + width - 1) / width;
    if (height * width > picturecellmax) return false;
    p.width = width;
    p.height = static_cast<uint32_t>(height);
    // The last row's cells past the data are black.
    p.cells.assign(height * width * 2, 0);
    for (std::size_t i = 0; i < cells * 2; ++i) p.cells[i] = static_cast<uint8_t>(data[i]);
    return true;
}

}  // namespace murvex
