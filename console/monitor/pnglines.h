// A part of a frame as a PNG's image data: its lines packed to the depth
// the picture needs and deflated, by libdeflate where the build has it and
// the lines fit in memory, else by zlib a line at a time.
#pragma once

#include <string>

#include "console/monitor/render.h"

namespace con::pngdata {

// A picture of colours of its own (a frame's `rgb`) is written as three
// bytes a pixel, which the code counts as a depth of 24 bits.
constexpr int rgb_depth = 24;

// A part of a frame: columns x to x + width, lines y to y + height.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// How hard the lines are packed: a snapshot is taken while the program
// runs, so it is quick; a picture to keep is packed hard.
enum class Effort { quick, hard };

// Appends to `out` the part `r` of `f` as PNG image data. False when the
// packing fails.
bool image_data(const Frame& f, Rect r, int scale, int depth, Effort effort, std::string& out);

}  // namespace con::pngdata
