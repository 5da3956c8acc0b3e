// The 640x480 raster's cell patterns: three pixels across, five lines down,
// after the rough shape of each character.
#include "murvex/vga640/patterns640.h"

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

    // Small block in the lower left: control-code glyphs.
    {0x01, 0x09, "BBB BBB FFB FFB FFB"},
    {0x0B, 0x0C, "BBB BBB FFB FFB FFB"},
    {0x0E, 0x15, "BBB BBB FFB FFB FFB"},
    {0x17, 0x19, "BBB BBB FFB FFB FFB"},
    {0x1C, 0x1F, "BBB BBB FFB FFB FFB"},

    // Horizontal bar across the middle.
    {0x16, 0x16, "BBB BBB FFF BBB BBB"},
    {0x2D, 0x2D, "BBB BBB FFF BBB BBB"},
    {0x3D, 0x3D, "BBB BBB FFF BBB BBB"},
    {0x5F, 0x5F, "BBB BBB FFF BBB BBB"},
    {0xC4, 0xC4, "BBB BBB FFF BBB BBB"},
    {0xCD, 0xCD, "BBB BBB FFF BBB BBB"},

    // Space: background only.
    {0x20, 0x20, "BBB BBB BBB BBB BBB"},

    // Lower three lines: punctuation, lower-case and accented letters, the
    // lower half block.
    {0x21, 0x2C, "BBB BBB FFF FFF FFF"},
    {0x2E, 0x2E, "BBB BBB FFF FFF FFF"},
    {0x60, 0xAE, "BBB BBB FFF FFF FFF"},
    {0xDC, 0xDC, "BBB BBB FFF FFF FFF"},

    // Lower four lines: digits, capitals, Greek letters and mathematical signs.
    {0x30, 0x3C, "BBB FFF FFF FFF FFF"},
    {0x3E, 0x5E, "BBB FFF FFF FFF FFF"},
    {0xE0, 0xF8, "BBB FFF FFF FFF FFF"},

    // The three shades; the medium one is a checkerboard.
    {0xB0, 0xB0, "BFB BBB FBF BBB BFB"},
    {0xB1, 0xB1, "BFB FBF BFB FBF BFB"},
    {0xB2, 0xB2, "FBF FFF BFB FFF FBF"},

    // Vertical bar in the middle column: the box-drawing codes but the two
    // horizontal lines.
    {0xB3, 0xC3, "BFB BFB BFB BFB BFB"},
    {0xC5, 0xCC, "BFB BFB BFB BFB BFB"},
    {0xCE, 0xDA, "BFB BFB BFB BFB BFB"},

    {0xDB, 0xDB, "FFF FFF FFF FFF FFF"},  // full block
    {0xDD, 0xDD, "FBB FBB FBB FBB FBB"},  // left half block: one column
    {0xDE, 0xDE, "BFF BFF BFF BFF BFF"},  // right half block: two columns
    {0xDF, 0xDF, "FFF FFF BBB BBB BBB"},  // upper half block: two lines

    {0xF9, 0xFA, "BBB BBB BFB BBB BBB"},  // centre dot
    {0xFE, 0xFE, "BBB FFB FFB FFB BBB"},  // small square, left of centre
};

static_assert(wellformed(shapes, cell640width, cell640height));
static_assert(eachcodeonce(shapes));

}  // namespace

constexpr PatternTable patterns640 = buildpatterns(shapes);

}  // namespace murvex
