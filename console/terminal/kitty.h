// The graphics modes as an image in the kitty graphics protocol: the scaled
// screen's pixels in the DAC's colours, sent as they are.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/pc/palette.h"
#include "console/terminal/fit.h"

namespace con {

// The image is always number 7013, so a new frame replaces the last. Its
// commands are quiet: an answer from the terminal would arrive as typing.
// This one takes it away, and may be sent from a signal handler.
inline constexpr char kitty_image_delete[] = "\x1b_Ga=d,d=I,i=7013,q=2\x1b\\";

// Appends the commands that show `pixels` (indices into `dac`, fit.width x
// fit.height, as fit_image gives them) at the cursor's cell, the cursor left
// there: an image of exactly fit.cols x fit.rows cells of the terminal's
// size, so the terminal never scales it, the picture centred in it with black
// in what is left over of the cells.
void encode_kitty(const std::vector<uint8_t>& pixels, const ScreenFit& fit, const TermSize& t,
                  std::string& out, const std::array<Rgb, 256>& dac = vga_palette);

}  // namespace con
