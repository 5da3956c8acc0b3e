// The text viewer's grid: the interpreter's target laid out like text video
// memory, so any 25 rows of it are a screen the viewer copies as they stand.
#pragma once

#include <cstdint>

#include "murvex/ansi/ansi.h"

namespace murvex {

// 80 cells of character and attribute per row, rows 0 to 2499, 400,000 bytes.
inline constexpr uint32_t textrows = 2500;
inline constexpr uint32_t textrowbytes = 160;
inline constexpr uint32_t textgridbytes = textrows * textrowbytes;

// The grid as a target: `bufsize` bytes blanked by the caller, whose rows
// also bound cursor down.
AnsiTarget textgrid(uint8_t* cellbuf, uint32_t bufsize);

// Renders into the 400,000-byte cell grid whose first `bufsize` bytes are
// blank (character 32, attribute 15); bufsize div 160 bounds cursor down.
uint32_t renderansi(con::File* f, uint8_t* cellbuf, uint32_t bufsize, bool hasesc);

}  // namespace murvex
