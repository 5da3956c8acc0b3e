// The VGA's sixteen colours as a terminal is sent them: 24-bit, the nearest
// entries of the 256-colour palette, or the ANSI sixteen; the SGR parameters
// of each, built at compile time for the DAC's default colours and when
// needed for colours a program set.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/pc/palette.h"
#include "console/terminal/caps.h"
#include "console/terminal/sendbytes.h"

namespace con {

// The SGR parameters ("38;2;0;0;170", "44"...) that set a VGA colour as the
// foreground or the background.
std::string_view colour_sgr(TermColours depth, bool foreground, int colour);

// The 16 VGA colours as 0xRRGGBB, and the 256-colour palette entry nearest each.
extern const std::array<uint32_t, 16> vga_rgb;
extern const std::array<uint8_t, 16> vga_palette256;

// Each colour's parameters for a foreground and a background, at one depth.
struct ColourParams {
    std::array<Bytes, 16> fg, bg;
};
const ColourParams& colour_params(TermColours depth);
// The same for the sixteen colours standing for `colours` (the DAC's): the
// built table where they are the default or the depth shows no DAC, else
// made in `room`.
const ColourParams& colour_params(TermColours depth, const TextColours& colours,
                                  ColourParams& room);

// Whether a terminal of this depth shows the DAC's colours: 24-bit exactly,
// 256 colours the nearest; sixteen colours show each colour number's own.
bool shows_dac(TermColours depth);

// The 256-colour palette's entry nearest 0xRRGGBB, among the cube and the
// greys every terminal agrees on.
uint8_t nearest_palette256(uint32_t rgb);

}  // namespace con
