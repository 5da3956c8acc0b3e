// Where a graphics mode's screen goes in a terminal: at the monitor's 4:3
// shape, whatever the mode's pixel count, as large as the terminal allows and
// centred in it; and the screen's pixels scaled to that size.
#pragma once

#include <cstdint>
#include <vector>

#include "console/pc/vga.h"

namespace con {

// A terminal's size in cells and, where it tells, a cell's size in pixels.
struct TermSize {
    int cols = 0, rows = 0;               // 0: not known
    int cell_width = 0, cell_height = 0;  // 0: not known
};

// The cells [col, col + cols) x [row, row + rows) that the screen takes, and
// the width x height samples it is scaled to there.
struct ScreenFit {
    int col = 0, row = 0, cols = 0, rows = 0;
    int width = 0, height = 0;
    bool operator==(const ScreenFit&) const = default;
};

// The largest screen a terminal is taken to have: 8K UHD, 7680x4320 pixels,
// in cells no smaller than 4x8 pixels (1920x540 of them). A terminal may tell
// any size up to 65535 cells or pixels each way; what it tells beyond these
// would only make pictures no screen can show, gigabytes of them.
inline constexpr int largest_screen_width = 7680, largest_screen_height = 4320;
inline constexpr int largest_screen_cols = 1920, largest_screen_rows = 540;

// The terminal's size within the largest screen: at most its cells, and cells
// shrunk, their shape kept, until the text area fits its pixels.
TermSize within_largest_screen(const TermSize& t);

// In half blocks: two samples to a cell, one above the other. Cells are taken
// to be twice as high as wide where the terminal does not say.
ScreenFit fit_blocks(const TermSize& t);

// As an image of width x height pixels at the screen's exact shape, its
// height a multiple of `height_step` (sixel bands are 6 pixels high); the
// cells are those the image covers. Needs the cell size.
ScreenFit fit_image(const TermSize& t, int height_step);

// The screen's colour indices scaled to width x height, row by row, nearest
// neighbour: each sample takes the pixel under its centre, so every colour
// stays one of the 16 and none is blended.
void scale_screen(const Vga& vga, int width, int height, std::vector<uint8_t>& out);

}  // namespace con
