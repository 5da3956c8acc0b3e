// The 320x200 viewer's picture raster: each text cell drawn as 2x3 pixels of
// colours 0-15 after a pattern per character code.
#pragma once

#include <cstdint>

#include "murvex/ansi/ansi.h"

namespace murvex {

// The raster, 450,000 bytes, allocated by the viewer for one view. Text rows
// of 480 bytes: three pixel lines of 160 bytes, two pixels per cell.
extern uint8_t* pix320;

inline constexpr uint32_t pix320bytes = 450000;
inline constexpr uint32_t raster320rowbytes = 480;
inline constexpr uint32_t raster320linebytes = 160;

// The bytes cleared before rendering, for a file of `lines` line ends: a text
// row per line end and one more, plus a screen of 200 pixel lines; the whole
// raster from 375 line ends on.
uint32_t clear320bytes(uint32_t lines);

// The raster as an interpreter target, its first `cleared` bytes black.
AnsiTarget grid320(uint8_t* pix, uint32_t cleared);

// Loads the named picture into pix320 (two passes over the file) and returns
// the last text row, 0 to 375. A file that cannot be opened ends the program
// with "File not found" and exit code 1.
uint32_t rasterize320(const char* name);

}  // namespace murvex
