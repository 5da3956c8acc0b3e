// The colours the tests expect on screen, written out once here from the
// VGA's and xterm's own definitions, so that no test takes what it expects
// from a table of the code it checks: a wrong entry there would then agree
// with itself.
#pragma once

#include <array>
#include <cstdint>

namespace vtest {

// The 16 text colours of the standard VGA palette, as 0xRRGGBB, in the PC's
// order (blue before red): black, blue, green, cyan, red, magenta, brown,
// light grey, then their bright forms.
inline constexpr std::array<uint32_t, 16> vga_colours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// For each of them, the nearest entry (least squared distance in RGB) of the
// xterm 256-colour palette past its 16 system colours, whose values terminals
// differ on: entries 16 to 231 are the 6x6x6 cube 16 + 36r + 6g + b with the
// levels 0, 95, 135, 175, 215, 255; entries 232 to 255 the greys 8 + 10k.
// Worked out from that definition alone; no colour lies equally near two
// entries.
inline constexpr std::array<int, 16> vga_nearest_xterm256 = {
    16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231,
};

}  // namespace vtest
