// The 320x200 raster's cell patterns: two pixels across, three lines down,
// after the rough shape of each character.
#include "murvex/vga320/patterns320.h"

namespace murvex {

namespace {

constexpr PatternRange shapes[] = {
    // Cell left unchanged.
    {0x00, 0x00, nullptr},
    {0x2F, 0x2F, nullptr},
    {0xAF, 0xAF, nullptr},
    {0xFB, 0xFD, nullptr},
    {0xFF, 0xFF, nullptr},
    // Line end, carriage return, Ctrl-Z and ESC are controls and never drawn.
    {0x0A, 0x0A, nullptr},
    {0x0D, 0x0D, nullptr},
    {0x1A, 0x1B, nullptr},

    // Short stroke in the left column of the lower two lines: control-code
    // glyphs and punctuation.
    {0x01, 0x09, "BB FB FB"},
    {0x0B, 0x0C, "BB FB FB"},
    {0x0E, 0x15, "BB FB FB"},
    {0x17, 0x19, "BB FB FB"},
    {0x1C, 0x1F, "BB FB FB"},
    {0x21, 0x2C, "BB FB FB"},
    {0x2E, 0x2E, "BB FB FB"},

    // Horizontal bar on the middle line.
    {0x16, 0x16, "BB FF BB"},
    {0x2D, 0x2D, "BB FF BB"},
    {0x3D, 0x3D, "BB FF BB"},
    {0x5F, 0x5F, "BB FF BB"},
    {0xC4, 0xC4, "BB FF BB"},
    {0xCD, 0xCD, "BB FF BB"},

    // Space: background only.
    {0x20, 0x20, "BB BB BB"},

    // Lower two lines: digits, capitals, the lower half block, Greek letters
    // and mathematical signs.
    {0x30, 0x3C, "BB FF FF"},
    {0x3E, 0x5E, "BB FF FF"},
    {0xDC, 0xDC, "BB FF FF"},
    {0xE0, 0xF8, "BB FF FF"},

    // Bottom line: lower-case and accented letters and the rest of the range.
    {0x60, 0xAE, "BB BB FF"},

    // The three shades: 2, 3 and 4 of the 6 pixels in the foreground.
    {0xB0, 0xB0, "FB BB BF"},
    {0xB1, 0xB1, "FB BF FB"},
    {0xB2, 0xB2, "BF FF FB"},

    // Left column: the box-drawing codes but the two horizontal lines, and
    // the left half block.
    {0xB3, 0xC3, "FB FB FB"},
    {0xC5, 0xCC, "FB FB FB"},
    {0xCE, 0xDA, "FB FB FB"},
    {0xDD, 0xDD, "FB FB FB"},

    {0xDB, 0xDB, "FF FF FF"},  // full block
    {0xDE, 0xDE, "BF BF BF"},  // right half block
    {0xDF, 0xDF, "FF BB BB"},  // upper half block

    // One dot, left of centre.
    {0xF9, 0xFA, "BB FB BB"},
    {0xFE, 0xFE, "BB FB BB"},
};

static_assert(wellformed(shapes, cell320width, cell320height));
static_assert(eachcodeonce(shapes));

}  // namespace

constexpr PatternTable patterns320 = buildpatterns(shapes);

}  // namespace murvex
