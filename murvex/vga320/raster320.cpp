// Loading a picture into the 320x200 raster: the interpreter with 2x3-pixel
// patterns, rows 0 to 375 and no blink.
#include "murvex/vga320/raster320.h"

#include "murvex/vga/rasterload.h"
#include "murvex/vga320/patterns320.h"

namespace murvex {

uint8_t* pix320 = nullptr;

namespace {

constexpr uint32_t rows = 376;        // 375 is reached only by a wrap
constexpr uint32_t lastlf = 374;      // an LF on this row ends the picture
constexpr uint32_t screenbytes = 64000;  // 200 pixel lines

constexpr CellShape cells = {patterns320, cell320width, cell320height, raster320linebytes};

}  // namespace

uint32_t clear320bytes(uint32_t lines) {
    if (lines > lastlf) return pix320bytes;
    return (lines + 1) * raster320rowbytes + screenbytes;
}

AnsiTarget grid320(uint8_t* pix, uint32_t cleared) {
    AnsiTarget t;
    t.buf = pix;
    t.size = pix320bytes;
    t.rows = rows;
    t.rowbytes = raster320rowbytes;
    t.cellbytes = cell320width;
    t.putcell = putpattern<cells>;
    t.lfstop = lastlf;
    t.wrapstop = rows - 1;
    t.downrows = rows - 1;
    t.blanked = cleared;
    // The viewer can scroll the last row up to the top of its screen.
    t.showbelow = screenbytes;
    t.blink = false;
    return t;
}

uint32_t rasterize320(const char* name) {
    return rasterload(name, pix320, RasterKind{clear320bytes, grid320, lastlf + 1});
}

}  // namespace murvex
