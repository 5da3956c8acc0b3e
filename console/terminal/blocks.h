// The graphics modes in block characters, for every terminal: each cell shows
// two samples of the scaled screen, one above the other, as a half block with
// one colour in the foreground and the other in the background. The colours
// are the VGA's own, never blended. Pure functions, like the text frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/terminal/fit.h"
#include "console/terminal/frame.h"

namespace con {

// The screen as the terminal should show it in block characters.
struct BlockPage {
    ScreenFit fit;               // from fit_blocks
    std::vector<uint8_t> cells;  // fit.cols x fit.rows: upper colour << 4 | lower colour
};

BlockPage block_page(const Vga& vga, const ScreenFit& fit);

// Appends the bytes that turn a terminal showing `now` into one showing
// `next`: with no `now`, or one placed elsewhere, the terminal is cleared
// (the margins take its default colours) and every cell drawn; otherwise only
// the cells that changed. In one synchronized update where caps allow;
// nothing at all when nothing changed.
void encode_blocks(const BlockPage* now, const BlockPage& next, const TermCaps& caps,
                   std::string& out);

}  // namespace con
