// The 640x480 viewer's picture raster: each text cell drawn as 3x5 pixels of
// colours 0-15 after a pattern per character code.
#pragma once

#include <cstdint>

#include "murvex/ansi/ansi.h"

namespace murvex {

// The raster, 450,000 bytes, allocated by the viewer for one view. Text rows
// 0 to 374 of 1,200 bytes: five pixel lines of 240 bytes, three pixels per cell.
extern uint8_t* pix640;

inline constexpr uint32_t pix640bytes = 450000;
inline constexpr uint32_t raster640rowbytes = 1200;
inline constexpr uint32_t raster640linebytes = 240;

// The bytes cleared before rendering, for a file of `lines` line ends: the
// first min(lines + 33, 375) text rows.
uint32_t clear640bytes(uint32_t lines);

// The raster as an interpreter target, its first `cleared` bytes black.
AnsiTarget grid640(uint8_t* pix, uint32_t cleared);

// Loads the named picture into pix640 (two passes over the file) and returns
// the last text row, 0 to 374. A file that cannot be opened ends the program
// with "File not found" and exit code 1.
uint32_t rasterize640(const char* name);

}  // namespace murvex
