/*
 * Loads an ANSI file into a raster in two passes: a pre-scan for ESC and line ends, then, after
 * clearing what kind.clearbytes gives, a render through kind.grid.
 */
#include "murvex/vga/rasterload.h"

#include <cstring>

#include "murvex/openpicture.h"

namespace murvex {

uint32_t rasterload(const char* name, uint8_t* pix, const RasterKind& kind) {
    bool hasesc = false;
    uint32_t lines = 0;
    con::File* f = openpicture(name);
    prescan(f, Prescan::whole, hasesc, lines, kind.fulllines);
    closepicture(f, name);

    const uint32_t cleared = kind.clearbytes(lines);
    std::memset(pix, 0, cleared);

    f = openpicture(name);
    const uint32_t lastrow = renderansi(f, kind.grid(pix, cleared), hasesc);
    closepicture(f, name);
    return lastrow;
}

}  // namespace murvex
