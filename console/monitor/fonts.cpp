// The character generators this build made: the 8x16 font always, the 8x14
// and 8x8 ones where their font files were there (CMake defines the macros).
#include "console/monitor/font.h"

namespace con {

GlyphTable glyph_table(TextFont font) {
    switch (font) {
        case TextFont::vga:
            return {&font8x16[0][0], 16};
        case TextFont::ega:
#ifdef VORK_FONT8X14
            return {&font8x14[0][0], 14};
#else
            break;
#endif
        case TextFont::vga50:
#ifdef VORK_FONT8X8
            return {&font8x8[0][0], 8};
#else
            break;
#endif
    }
    return {};
}

const char* font_name(TextFont font) {
    switch (font) {
        case TextFont::vga:
            return "VGA 8x16 font";
        case TextFont::ega:
            return "EGA 8x14 font";
        case TextFont::vga50:
            return "VGA 8x8 font";
    }
    return "";
}

}  // namespace con
