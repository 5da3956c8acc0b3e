#include "murvex/vga/raster.h"

#include <cstring>

#include "murvex/viewer/openpicture.h"

namespace murvex {

uint32_t clearbytes(const VgaRaster& r, uint32_t lines) {
    if (lines >= r.clear.wholefrom) return r.bytes;
    return (lines + r.clear.rowsmore) * r.rowbytes() + r.clear.bytesmore;
}

AnsiTarget vgagrid(const VgaRaster& r, uint8_t* pix, uint32_t cleared) {
    AnsiTarget t;
    t.buf = pix;
    t.size = r.bytes;
    t.columns = rastercolumns;
    t.rows = r.rows;
    t.rowbytes = r.rowbytes();
    t.cellbytes = static_cast<uint32_t>(r.cells.width);
    t.putcell = r.putcell;
    t.lfstop = r.lfstop;
    t.wrapstop = r.rows - 1;
    t.downrows = r.lfstop + 1;
    t.blanked = cleared;
    t.showbelow = r.showbelow;
    t.blink = false;
    return t;
}

uint32_t rasterize(const VgaRaster& r, const char* name, uint8_t* pix) {
    bool hasesc = false;
    uint32_t lines = 0;
    con::File* f = openpicture(name);
    prescan(f, Prescan::whole, hasesc, lines, r.clear.wholefrom);
    closepicture(f, name);

    const uint32_t cleared = clearbytes(r, lines);
    std::memset(pix, 0, cleared);

    f = openpicture(name);
    const uint32_t lastrow = renderansi(f, vgagrid(r, pix, cleared), hasesc);
    closepicture(f, name);
    return lastrow;
}

}  // namespace murvex
