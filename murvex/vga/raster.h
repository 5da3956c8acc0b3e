// The picture rasters of the two VGA views: how a picture's text rows lie in
// one, how much of it a load clears, and the loads themselves (ANSI by the
// interpreter, another format from its cells). Each view gives its 80-column
// raster's numbers as data (VgaRaster); the rules over them, and the raster
// of any other width, are said once, here.
#pragma once

#include <algorithm>
#include <cstdint>

#include "murvex/ansi/ansi.h"
#include "murvex/formats/picture.h"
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
    const CellPatterns& cells;  // each code's pattern, the cell's size
    const PutCells& putcells;   // putpatternsof<cells>
    uint32_t bytes;             // the whole raster, asked of far memory
    uint32_t columns;           // cells a text row; a pixel line is columns x cell width
    uint32_t rows;              // text rows 0 to rows - 1; a wrap on the last ends the picture
    uint32_t lfstop;            // an LF on this row ends the picture; cursor down goes no further
    // What the view can show from the start of the last row: `showbelow`
    // bytes, or `showlines` pixel lines where those are more.
    uint32_t showbelow, showlines;
    ClearRule clear;

    constexpr uint32_t linebytes() const { return cells.linebytes(columns); }
    constexpr uint32_t rowbytes() const {
        return linebytes() * static_cast<uint32_t>(cells.height);
    }
    constexpr uint32_t showbytes() const { return std::max(showbelow, showlines * linebytes()); }
    constexpr PutCell putcell() const { return putcells[columns]; }
};

// The raster `columns` wide (a width outside 1 to 255 taken as the nearest
// inside) in the same block as `r`, the view's raster of 80: as many text
// rows as the block holds with what the view shows below the last one, and
// never more than at 80 columns. Wider rasters lose rows at the bottom, and
// the row limits (the LF's stop, the clearing's whole) move up with them.
constexpr VgaRaster rasterwidth(const VgaRaster& r, uint32_t columns) {
    VgaRaster w = r;
    w.columns = std::clamp(columns, 1u, rastercolumnsmax);
    const uint32_t rowbytes = w.rowbytes(), show = std::max(w.showbytes(), rowbytes);
    const uint32_t most = show > w.bytes ? 0 : (w.bytes - show) / rowbytes + 1;
    w.rows = std::min(r.rows, most);
    const uint32_t cut = r.rows - w.rows;
    w.lfstop = r.lfstop > cut ? r.lfstop - cut : 0;
    w.clear.wholefrom = r.clear.wholefrom > cut + 1 ? r.clear.wholefrom - cut : 1;
    return w;
}

// Every rule stays inside the raster: its rows, what a view shows below the
// last row, and the most a load clears short of the whole. (Whether putcell
// is there cannot be asked here: with the sanitizers a function's address is
// no constant.)
constexpr bool fits(const VgaRaster& r) {
    const uint64_t rowbytes = r.rowbytes();
    return r.columns >= 1 && r.columns <= rastercolumnsmax && r.rows >= 1 && r.lfstop < r.rows &&
           r.clear.wholefrom >= 1 && r.rows * rowbytes <= r.bytes &&
           (r.rows - 1) * rowbytes + std::max<uint64_t>(r.showbytes(), rowbytes) <= r.bytes &&
           (r.clear.wholefrom - 1 + r.clear.rowsmore) * rowbytes + r.clear.bytesmore <= r.bytes;
}

// The raster of every width fits.
constexpr bool fitsanywidth(const VgaRaster& r) {
    for (uint32_t c = 1; c <= rastercolumnsmax; ++c)
        if (!fits(rasterwidth(r, c))) return false;
    return true;
}

uint32_t clearbytes(const VgaRaster& r, uint32_t lines);

// The raster at `pix` as an interpreter target, its first `cleared` bytes
// black. Nothing blinks: without iCE colours the rendition digit 5 changes
// nothing, with them it gives the bright background.
AnsiTarget vgagrid(const VgaRaster& r, uint8_t* pix, uint32_t cleared, bool ice = false);

// Loads the named picture into the raster at `pix` in two passes: the
// pre-scan (an ESC anywhere, the line ends up to where the clearing no
// longer changes), the clearing, the rendering. Returns the last text row. A
// file that cannot be opened or read ends the program with "File not found"
// and exit code 1.
uint32_t rasterize(const VgaRaster& r, const char* name, uint8_t* pix, bool ice = false);

// Draws the cells of a picture of another format into the raster at `pix`,
// which is to be as wide as the picture (rasterwidth): the whole block black
// first, then each cell by its pattern, rows past the raster's last cut.
// Without iCE colours attribute bit 7 is dropped (nothing blinks here); a
// cell's 24-bit colours are drawn as the nearest of the sixteen. Returns the
// last text row drawn.
uint32_t drawpicture(const VgaRaster& r, const Picture& p, uint8_t* pix);

}  // namespace murvex
