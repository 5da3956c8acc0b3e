// The character generators: 8 dots by 16, 14 or 8 lines for each byte, the
// high bit the leftmost dot. Made at build time (console/monitor/CMakeLists
// says from what): code page 437 at each height, the code pages' own fonts,
// and the IBM PS/2 ROM's design, each where its files were there.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "console/pc/textlook.h"

namespace con {

// The 8x16 code page 437 font, which the screen shows.
extern const uint8_t font8x16[256][16];

// A generator's glyphs: byte b's lines at glyphs + b * height. Empty (no
// glyphs, height 0) for a font this build could not make.
struct GlyphTable {
    const uint8_t* glyphs = nullptr;
    int height = 0;
};
GlyphTable glyph_table(TextFont font, FontFace face = FontFace::cp437);

// A font the build made, and how: "ibm437" (code page 437 from the 865 font
// `file` and the 850 font `file2`), "codepage" (a code page's PSF font),
// "ttf", "psf" (the console's 437 font) or "unifont".
struct BuiltFont {
    TextFont font;
    FontFace face;
    const uint8_t* glyphs;
    int height;
    const char* kind;
    const char* file;
    const char* file2;
};
std::span<const BuiltFont> built_fonts();

// The font's name as a message gives it ("EGA 8x14 font, code page 850").
std::string font_name(TextFont font, FontFace face = FontFace::cp437);

}  // namespace con
