// The text viewer's grid as an interpreter target: a character and its
// attribute per cell, laid out like text video memory.
#include "murvex/textview/textgrid.h"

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

uint32_t renderansi(con::File* f, uint8_t* cellbuf, uint32_t bufsize, bool hasesc) {
    return renderansi(f, textgrid(cellbuf, bufsize), hasesc);
}

}  // namespace murvex
