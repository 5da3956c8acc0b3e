// Frames as PNG files: indexed colour with the first frame's DAC colours, so
// the file holds the exact colours the monitor shows, in as few bits a pixel as the
// colours used need (1, 2, 4 or 8).
#pragma once

#include <string>
#include <vector>

#include "console/monitor/render.h"

namespace con {

// The whole file, packed quickly; empty when memory ran out or the packing
// failed.
std::string encode_png(const Frame& f);

// A later frame of an animated PNG: whole lines from line `y` down, drawn in
// place of what the frame before showed there (both before any scaling). The
// file holds only the rectangle of the pixels that change.
struct PngBand {
    int y = 0;
    Frame lines;  // as wide as the picture
};

// A picture for keeping: `first` drawn `scale` times larger each way, packed
// harder than a snapshot. Without bands a plain PNG. With them an animated PNG
// that shows `first`, then each band over it in turn, each for delay_num /
// delay_den seconds, round and round; a viewer without animation shows
// `first`. Empty when memory ran out or the picture is too large for a PNG.
std::string encode_picture(const Frame& first, int scale, const std::vector<PngBand>& bands = {},
                           int delay_num = 0, int delay_den = 1);

}  // namespace con
