// A picture written as a PNG a band of lines at a time: each band drawn,
// packed and handed to the deflater before the next is drawn, so a picture
// takes the memory of a band and of the packed file, never of its whole
// image. The blink's other phase, an animated PNG's second frame, is drawn
// band by band as well, over the lines it changes.
#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <string_view>

#include "console/monitor/render.h"

namespace con {

// Draws lines [y, y + count) of a picture, before any scaling, into `band`:
// as wide as the picture and `count` lines high, its pixels indices or, for
// a picture of colours of its own, 0xRRGGBB.
using DrawLines = std::function<void(int y, int count, Frame& band)>;

struct BandedPicture {
    int width = 0, height = 0;
    bool rgb = false;
    // Every index a pixel may have (more do no harm): the depth and the
    // palette are chosen from them, and an index outside them is free to
    // stand for "unchanged" in the second frame.
    std::bitset<256> indices;
    std::array<Rgb, 256> dac = vga_palette;
    DrawLines first;
    // With later_height > 0, an animated PNG: `first`, then lines
    // [later_y, later_y + later_height) as `later` draws them (in the
    // picture's line numbers), each shown delay_num / delay_den seconds,
    // round and round.
    int later_y = 0, later_height = 0;
    DrawLines later;
    int delay_num = 0, delay_den = 1;
};

// The file's bytes as they are made, handed on in pieces; false stops the
// writing.
using PngOut = std::function<bool(std::string_view)>;

// The picture as a PNG file, `scale` times larger each way, packed hard and
// drawn `band` lines at a time (at least 1). False when `out` refused, the
// packing failed, a band came back of the wrong size, or the picture is too
// large for a PNG; bytes may have been handed on by then. Memory running
// out throws std::bad_alloc.
bool write_banded(const BandedPicture& p, int scale, int band, const PngOut& out);

}  // namespace con
