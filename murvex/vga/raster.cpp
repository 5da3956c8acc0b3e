/*
 * Loads a picture into a VGA raster. An ANSI file takes two passes: a pre-scan counting line ends,
 * then a render through the interpreter over only the cleared bytes. Another format is drawn
 * straight from its cells. clearbytes sizes that clearing from the raster's ClearRule, and vgagrid
 * turns the raster's numbers into the interpreter's target.
 */
#include "murvex/vga/raster.h"

#include <cstring>

#include "murvex/formats/nearest.h"
#include "murvex/viewer/openpicture.h"

namespace murvex {

uint32_t clearbytes(const VgaRaster& r, uint32_t lines) {
    if (lines >= r.clear.wholefrom) return r.bytes;
    // For the 320 view's raster (480-byte rows, rowsmore 1, bytesmore 64000), 10 line ends clear
    // 11 x 480 + 64000 = 69280 bytes.
    return (lines + r.clear.rowsmore) * r.rowbytes() + r.clear.bytesmore;
}

AnsiTarget vgagrid(const VgaRaster& r, uint8_t* pix, uint32_t cleared, bool ice) {
    AnsiTarget t;
    t.buf = pix;
    t.size = r.bytes;
    t.columns = r.columns;
    t.rows = r.rows;
    t.rowbytes = r.rowbytes();
    t.cellbytes = static_cast<uint32_t>(r.cells.width);
    t.putcell = r.putcell();
    t.lfstop = r.lfstop;
    t.wrapstop = r.rows - 1;
    t.downrows = r.lfstop + 1;
    t.blanked = cleared;
    t.showbelow = r.showbytes();
    t.blink = ice;
    return t;
}

uint32_t rasterize(const VgaRaster& r, const char* name, uint8_t* pix, bool ice) {
    bool hasesc = false;
    uint32_t lines = 0;
    con::File* f = openpicture(name);
    prescan(f, Prescan::whole, hasesc, lines, r.clear.wholefrom);
    closepicture(f, name);

    const uint32_t cleared = clearbytes(r, lines);
    std::memset(pix, 0, cleared);

    f = openpicture(name);
    const uint32_t lastrow = renderansi(f, vgagrid(r, pix, cleared, ice), hasesc);
    closepicture(f, name);
    return lastrow;
}

uint32_t drawpicture(const VgaRaster& r, const Picture& p, uint8_t* pix) {
    std::memset(pix, 0, r.bytes);
    if (p.width == 0) return 0;
    // Only the rows the cells fill, whatever the height says.
    const std::size_t filled = p.cells.size() / (2 * std::size_t{p.width});
    // For a picture 40 wide with 3200 cell bytes, filled is 40 rows even if its height says 50.
    const auto rows = static_cast<uint32_t>(std::min<std::size_t>({p.height, filled, r.rows}));
    const uint32_t columns = std::min(p.width, r.columns);
    // The 24-bit colours are used only when there is one for every cell byte. They then replace
    // the stored attribute, foreground in the low nibble and background in the high.
    const bool colours = p.colours.size() >= p.cells.size();
    const PutCell put = r.putcell();
    const uint32_t cellbytes = static_cast<uint32_t>(r.cells.width);
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t col = 0; col < columns; ++col) {
            const std::size_t at = 2 * (std::size_t{row} * p.width + col);
            uint8_t attr = p.cells[at + 1];
            if (colours)
                attr = static_cast<uint8_t>(nearestcolour(p.colours[at]) |
                                            nearestcolour(p.colours[at + 1]) << 4);
            else if (!p.ice)
                attr &= 0x7F;
            put(pix + row * r.rowbytes() + col * cellbytes, p.cells[at], attr);
        }
    // An empty picture and a one-row picture both give row 0.
    return rows > 0 ? rows - 1 : 0;
}

}  // namespace murvex
