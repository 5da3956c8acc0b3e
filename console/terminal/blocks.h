// The graphics modes in block characters, for every terminal: each cell shows
// two samples of the scaled screen, one above the other, as a half block with
// one colour in the foreground and the other in the background. The colours
// are the DAC's, never blended: exact in 24-bit colour, the nearest in 256
// colours; a 16-colour terminal shows each pixel's low four bits as the
// colour number. Pure functions, like the text frames.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/pc/palette.h"
#include "console/terminal/fit.h"
#include "console/terminal/frame.h"

namespace con {

// The screen as the terminal should show it in block characters.
struct BlockPage {
    ScreenFit fit;                           // from fit_blocks
    std::vector<uint16_t> cells;             // fit.cols x fit.rows: upper pixel << 8 | lower pixel
    std::array<Rgb, 256> dac = vga_palette;  // the pixels' colours
};

BlockPage block_page(const Vga& vga, const ScreenFit& fit);

// Appends the bytes that turn a terminal showing `now` into one showing
// `next`: with no `now`, or one placed elsewhere, the terminal is cleared
// (the margins take its default colours) and every cell drawn; otherwise only
// the cells that changed, or all of them when the DAC's colours did and the
// terminal shows them. In one synchronized update where caps allow;
// nothing at all when nothing changed.
void encode_blocks(const BlockPage* now, const BlockPage& next, const TermCaps& caps,
                   std::string& out);

}  // namespace con
