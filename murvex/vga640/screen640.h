// The 640x480 picture on the VGA in mode 12h: the raster pix640 centred in
// pixel columns 200 to 439 (byte columns 25 to 54), moved and drawn through the
// graphics controller and its latches.
#pragma once

#include <cstdint>

namespace murvex {

// Text rows on the screen: 96 of five pixel lines.
inline constexpr uint32_t screen640rows = 96;

// Moves the whole screen up one text row (five pixel lines) in write mode 1,
// one latched read and write per byte for all four planes at once, and leaves
// the controller in write mode 2. The bottom row keeps its old pixels.
void scrollup640();

// Raster row s on screen text row k (lines 5k to 5k + 4), one pixel per write
// in write mode 2: the bit mask picks the pixel, the latches keep the others.
void drawrow640(uint32_t s, uint32_t k);

// The screen from raster row toprow: the 96 rows drawn from the top down.
void redraw640(uint32_t toprow);

}  // namespace murvex
