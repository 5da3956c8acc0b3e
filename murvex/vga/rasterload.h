// The two passes that load a picture into one of the VGA rasters.
#pragma once

#include <cstdint>

#include "murvex/ansi/ansi.h"

namespace murvex {

struct RasterKind {
    uint32_t (*clearbytes)(uint32_t lines);              // black before rendering
    AnsiTarget (*grid)(uint8_t* pix, uint32_t cleared);  // the raster as a target
    uint32_t fulllines;  // from this many line ends on, clearbytes clears it all
};

// Pre-scans the file (for an ESC anywhere and the line ends up to
// fulllines), clears what the raster needs, renders, and returns the last
// row. A file that cannot be opened or read ends the program.
uint32_t rasterload(const char* name, uint8_t* pix, const RasterKind& kind);

}  // namespace murvex
