// The character generators: 8 dots by 16, 14 or 8 lines for each code page
// 437 byte, the high bit the leftmost dot. Made at build time: the 8x16
// text-mode font from the VGA's own typeface (the Linux console's
// default8x16 font or, lacking both, unifont), and where their fonts were
// there, the EGA's 8x14 and the 8x8 of the 50-row modes.
#pragma once

#include <cstdint>

#include "console/pc/textlook.h"

namespace con {

extern const uint8_t font8x16[256][16];
// Defined only where the build made them: reach them through glyph_table.
extern const uint8_t font8x14[256][14];
extern const uint8_t font8x8[256][8];

// A generator's glyphs: byte b's lines at glyphs + b * height. Empty (no
// glyphs, height 0) for a font this build could not make.
struct GlyphTable {
    const uint8_t* glyphs = nullptr;
    int height = 0;
};
GlyphTable glyph_table(TextFont font);

// The font's name as a message gives it ("EGA 8x14 font").
const char* font_name(TextFont font);

}  // namespace con
