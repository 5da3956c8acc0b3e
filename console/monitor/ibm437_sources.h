// Where each glyph of the code page 437 fonts comes from: console-data's IBM
// code-page fonts, the design the scene's viewers and converters and the
// Linux kernel's VGA font share. The code page 865 fonts hold code page 437's
// glyphs at the same codes but for three, where 865 puts ø, Ø and ¤; those
// three come from the code page 850 fonts, which hold the same design. This
// table is the one place that says so: every code it does not name is the
// 865 font's glyph at that code.
#pragma once

#include <cstdint>

namespace con {

struct GlyphSource {
    uint8_t code;           // in code page 437
    char32_t character;     // the code's character, looked up in the 850 font's Unicode table
    uint8_t cp850_code;     // where code page 850 has it, for a font without that table
    const char* cp865_has;  // what the 865 font draws at the code instead
};

inline constexpr GlyphSource cp850_glyphs_for_437[] = {
    {0x9B, U'\u00A2', 0xBD, "o slashed"},          // cent sign
    {0x9D, U'\u00A5', 0xBE, "O slashed"},          // yen sign
    {0xAF, U'\u00BB', 0xAF, "the currency sign"},  // right-pointing double angle
};

}  // namespace con
