// The text viewer's grid: the interpreter's target laid out like text video
// memory, so any 25 rows of it are a screen the viewer copies as they stand.
// The converter reads pictures made for wider screens into grids of other
// widths laid out the same way.
#pragma once

#include <algorithm>
#include <cstdint>

#include "murvex/ansi/ansi.h"
#include "murvex/formats/picture.h"

namespace murvex {

// 80 cells of character and attribute per row, rows 0 to 2499, 400,000 bytes.
inline constexpr uint32_t textrows = 2500;
inline constexpr uint32_t textrowbytes = 160;
inline constexpr uint32_t textgridbytes = textrows * textrowbytes;

// A grid `columns` cells wide (1 to 255; a width outside is taken as the
// nearest inside) within the viewer's 400,000 bytes: 2500 rows up to 80
// columns, fewer when wider (1250 at 160, 784 at 255), so a grid of any
// width holds at most the viewer's 200,000 cells.
struct TextGridShape {
    uint32_t columns = 80, rows = textrows, rowbytes = textrowbytes, bytes = textgridbytes;
};
constexpr TextGridShape textgridshape(uint32_t columns) {
    columns = std::clamp(columns, 1u, 255u);
    const uint32_t rowbytes = 2 * columns;
    const uint32_t rows = std::min(textrows, textgridbytes / rowbytes);
    return {columns, rows, rowbytes, rows * rowbytes};
}
static_assert(textgridshape(80).bytes == textgridbytes && textgridshape(160).rows == 1250 &&
              textgridshape(255).rows == 784 && textgridshape(0).columns == 1);

// The converter's grid: the viewer's up to 80 columns, where the DOS
// reading keeps the viewer's 2500 rows; wider, or `tall` (the scene's
// reading, which cuts no row), as many rows as a picture's most cells make,
// up to picturecolumnsmax columns.
constexpr TextGridShape convertgridshape(uint32_t columns, bool tall) {
    columns = std::clamp(columns, 1u, picturecolumnsmax);
    if (columns <= 80 && !tall) return textgridshape(columns);
    const uint32_t rowbytes = 2 * columns;
    const uint32_t rows = picturecellmax / columns;
    return {columns, rows, rowbytes, rows * rowbytes};
}
static_assert(convertgridshape(80, false).rows == textrows &&
              convertgridshape(420, false).rows == picturecellmax / 420 &&
              convertgridshape(80, true).rows == picturecellmax / 80 &&
              convertgridshape(70000, false).columns == picturecolumnsmax &&
              convertgridshape(picturecolumnsmax, true).rows >= 25);

// The grid as a target: `bufsize` bytes blanked by the caller, whose rows
// also bound cursor down.
AnsiTarget textgrid(uint8_t* cellbuf, uint32_t bufsize,
                    const TextGridShape& shape = TextGridShape{});

// The cells of a picture read in another format put into the grid, which is
// blanked whole first: the rows and columns past the grid's are cut, as an
// ANSI picture stops at the grid's last row. Returns the last row filled.
uint32_t putcells(const Picture& p, uint8_t* cellbuf, const TextGridShape& shape);

// Renders into the 400,000-byte cell grid whose first `bufsize` bytes are
// blank (character 32, attribute 15); bufsize div 160 bounds cursor down.
uint32_t renderansi(con::File* f, uint8_t* cellbuf, uint32_t bufsize, bool hasesc);

}  // namespace murvex
