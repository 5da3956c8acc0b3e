// Loading a picture into the 640x480 raster: the interpreter with 3x5-pixel
// patterns, rows 0 to 374 and no blink.
#include "murvex/vga640/raster640.h"

#include "murvex/vga/rasterload.h"
#include "murvex/vga640/patterns640.h"

namespace murvex {

uint8_t* pix640 = nullptr;

namespace {

constexpr uint32_t rows = 375;
constexpr uint32_t extrarows = 33;  // cleared beyond the rows the line ends give

constexpr CellShape cells = {patterns640, cell640width, cell640height, raster640linebytes};

}  // namespace

uint32_t clear640bytes(uint32_t lines) {
    if (lines >= rows - extrarows) return rows * raster640rowbytes;
    return (lines + extrarows) * raster640rowbytes;
}

AnsiTarget grid640(uint8_t* pix, uint32_t cleared) {
    AnsiTarget t;
    t.buf = pix;
    t.size = pix640bytes;
    t.rows = rows;
    t.rowbytes = raster640rowbytes;
    t.cellbytes = cell640width;
    t.putcell = putpattern<cells>;
    t.lfstop = rows - 1;
    t.wrapstop = rows - 1;
    t.downrows = rows;
    t.blanked = cleared;
    // The viewer never shows a row below the last one.
    t.showbelow = raster640rowbytes;
    t.blink = false;
    return t;
}

uint32_t rasterize640(const char* name) {
    return rasterload(name, pix640, RasterKind{clear640bytes, grid640, rows - extrarows});
}

}  // namespace murvex
