// The character generators this build made: the 8x16 font always, the 8x14
// and 8x8 ones where their font files were there (CMake defines the macros).
#include "console/monitor/font.h"

namespace con {

namespace {

#ifdef VORK_FONT8X14
constexpr GlyphTable ega{&font8x14[0][0], 14};
#else
constexpr GlyphTable ega{};
#endif
#ifdef VORK_FONT8X8
constexpr GlyphTable vga50{&font8x8[0][0], 8};
#else
constexpr GlyphTable vga50{};
#endif

}  // namespace

GlyphTable glyph_table(TextFont font) {
    switch (font) {
    case TextFont::vga:
        return {&font8x16[0][0], 16};
    case TextFont::ega:
        return ega;
    case TextFont::vga50:
        return vga50;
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
