// The 320x200 picture on the VGA in mode 13h: the raster pix320 centred in
// pixel columns 80 to 239, moved and drawn through video memory at 0xA000.
#pragma once

#include <cstdint>

namespace murvex {

// Whole text rows on the screen: 66 of three pixel lines, and two lines of
// a 67th.
inline constexpr uint32_t screen320rows = 66;

// Moves the whole screen up one text row (three pixel lines) with one
// ascending byte move to the end of the window: the bottom lines receive the
// zero bytes that follow the picture.
void scrollup320();

// Raster row s on screen lines line to line + 2.
void drawrow320(uint32_t s, uint32_t line);

// The screen from raster row toprow: every line from the top down, 200 pixel
// lines of the raster from toprow's first on.
void redraw320(uint32_t toprow);

}  // namespace murvex
