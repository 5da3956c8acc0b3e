// The text viewer's grid as an interpreter target: a character and its
// attribute per cell, laid out like text video memory.
#include "murvex/textview/textgrid.h"

#include <cstring>

namespace murvex {

namespace {

void putcell(uint8_t* at, uint8_t ch, uint8_t attr) {
    at[0] = ch;
    at[1] = attr;
}

}  // namespace

AnsiTarget textgrid(uint8_t* cellbuf, uint32_t bufsize, const TextGridShape& shape) {
    AnsiTarget t;
    t.buf = cellbuf;
    t.size = shape.bytes;
    t.columns = shape.columns;
    t.rows = shape.rows;
    t.rowbytes = shape.rowbytes;
    t.cellbytes = 2;
    t.putcell = putcell;
    t.blank[0] = 32;
    t.blank[1] = 15;
    t.lfstop = shape.rows - 1;
    t.wrapstop = shape.rows - 1;
    t.downrows = bufsize / shape.rowbytes;
    t.blanked = bufsize;
    // A screenful below any row reached, so even the first screen of a
    // short picture needs nothing from the caller.
    t.showbelow = 25 * shape.rowbytes;
    t.blink = true;
    return t;
}

uint32_t putcells(const Picture& p, uint8_t* cellbuf, const TextGridShape& shape) {
    for (uint32_t i = 0; i < shape.bytes; i += 2) putcell(cellbuf + i, 32, 15);
    const uint32_t rows = std::min(p.height, shape.rows);
    const uint32_t columns = std::min(p.width, shape.columns);
    // A reader's picture holds width * height cells; a short one is never trusted.
    if (p.cells.size() < std::size_t{rows} * p.width * 2) return 0;
    for (uint32_t r = 0; r < rows; ++r)
        std::memcpy(cellbuf + r * shape.rowbytes, p.cells.data() + std::size_t{r} * p.width * 2,
                    2 * columns);
    return rows > 0 ? rows - 1 : 0;
}

uint32_t renderansi(con::File* f, uint8_t* cellbuf, uint32_t bufsize, bool hasesc) {
    return renderansi(f, textgrid(cellbuf, bufsize), hasesc);
}

}  // namespace murvex
