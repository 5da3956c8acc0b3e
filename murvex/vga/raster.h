// The picture rasters of the two VGA views: how a picture's text rows lie in
// one, how much of it a load clears, and the load itself. Each view gives its
// raster's numbers as data (VgaRaster); the rules over them are said once,
// here.
#pragma once

#include <cstdint>

#include "murvex/ansi/ansi.h"
#include "murvex/vga/cellpatterns.h"

namespace murvex {

// The bytes a load clears for a file of `lines` line ends: the whole raster
// from `wholefrom` line ends on, else a text row per line end and `rowsmore`
// more, and `bytesmore` beyond those.
struct ClearRule {
    uint32_t wholefrom;
    uint32_t rowsmore;
    uint32_t bytesmore;
};

struct VgaRaster {
    const CellPatterns& cells;                               // each code's pattern, the cell's size
    void (*putcell)(uint8_t* at, uint8_t ch, uint8_t attr);  // putpattern<cells>
    uint32_t bytes;      // the whole raster, asked of far memory
    uint32_t rows;       // text rows 0 to rows - 1; a wrap on the last ends the picture
    uint32_t lfstop;     // an LF on this row ends the picture; cursor down goes no further
    uint32_t showbelow;  // bytes the view can show from the start of the last row
    ClearRule clear;

    constexpr uint32_t linebytes() const { return cells.linebytes(); }
    constexpr uint32_t rowbytes() const {
        return linebytes() * static_cast<uint32_t>(cells.height);
    }
};

// Every rule stays inside the raster: its rows, what a view shows below the
// last row, and the most a load clears short of the whole.
constexpr bool fits(const VgaRaster& r) {
    const uint64_t rowbytes = r.rowbytes();
    return r.lfstop < r.rows && r.rows * rowbytes <= r.bytes &&
           (r.rows - 1) * rowbytes + r.showbelow <= r.bytes &&
           (r.clear.wholefrom - 1 + r.clear.rowsmore) * rowbytes + r.clear.bytesmore <= r.bytes;
}

uint32_t clearbytes(const VgaRaster& r, uint32_t lines);

// The raster at `pix` as an interpreter target, its first `cleared` bytes
// black. No blink: the rendition digit 5 changes nothing.
AnsiTarget vgagrid(const VgaRaster& r, uint8_t* pix, uint32_t cleared);

// Loads the named picture into the raster at `pix` in two passes: the
// pre-scan (an ESC anywhere, the line ends up to where the clearing no
// longer changes), the clearing, the rendering. Returns the last text row. A
// file that cannot be opened or read ends the program with "File not found"
// and exit code 1.
uint32_t rasterize(const VgaRaster& r, const char* name, uint8_t* pix);

}  // namespace murvex
