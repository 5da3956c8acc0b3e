// Build-time reader of a pixel TrueType font that is to be the PC's character
// generator: the IBM VGA ROM's 8x16 glyphs drawn as square-pixel outlines
// (Debian's fonts-pc), or the ROM fonts of other cell heights (the EGA's
// 8x14, the 8x8 of the 50-row modes). Rasterized at the cell's height, one
// bit a pixel and without hinting, each outline gives back the ROM's bitmap;
// each code page 437 byte's glyph is found through the font's Unicode map. A
// font whose glyphs do not sit exactly in an 8-dot cell of that height is
// refused, never cut to fit.
#pragma once

#include <string>

#include "console/monitor/psf_font.h"

namespace fontgen {

// One glyph as FreeType draws it, one bit a pixel, the high bit leftmost: its
// size, the bytes of a row, and where it sits in the cell (column of its
// left edge, row of its top edge, counted down from the cell's top).
struct MonoBitmap {
    int width = 0, rows = 0, pitch = 0;
    const unsigned char* bits = nullptr;
    int left = 0, top = 0;
};

// The glyph put into its cell, 8 dots wide and `height` lines high (at most
// 16); false, with why, when any of it would fall outside the cell.
bool fit_in_cell(const MonoBitmap& b, int height, Glyph& out, std::string& why);

// Reads the font at path, whose lines are `height` pixels, into out; lines
// past the height stay blank. On failure, false with why saying which glyph
// is wrong with the file, and how.
bool read_ttf(const std::string& path, int height, Glyphs& out, std::string& why);

}  // namespace fontgen
