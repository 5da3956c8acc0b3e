// The VGA's sixteen colours as a terminal is sent them: 24-bit, the nearest
// entries of the 256-colour palette, or the ANSI sixteen; the SGR parameters
// of each, built at compile time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

}  // namespace con
