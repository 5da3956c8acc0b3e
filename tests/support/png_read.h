// Reads back the PNG files the monitor writes (indexed colour of 1, 2, 4 or 8
// bits a pixel, or 8-bit RGB for a picture of colours of its own, into the
// frame's rgb), checking
// every chunk's CRC on the way; animated PNGs frame by frame, from their own
// chunks (acTL, fcTL, fdAT), checking their sequence and their places.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/monitor/render.h"
#include "console/pc/palette.h"

namespace vtest {

struct PngImage {
    con::Frame frame;               // the palette indices
    std::vector<con::Rgb> palette;  // the PLTE chunk
    int depth = 0;                  // bits a pixel
    std::vector<uint8_t> alpha;     // the tRNS chunk: each entry's opacity, 255 past its end
};

// Throws std::runtime_error on anything malformed.
PngImage read_png(const std::string& bytes);

// Each pixel of the image as 0xRRGGBB, whether it was written in RGB or in
// its palette's indices: a picture's colours, however few they are.
std::vector<uint32_t> rgb_pixels(const PngImage& png);

// One frame of an animation, where its fcTL puts it.
struct ApngFrame {
    uint32_t x = 0, y = 0;
    uint16_t delay_num = 0, delay_den = 0;
    uint8_t dispose = 0, blend = 0;
    con::Frame pixels;  // its own width and height
};

struct Apng {
    PngImage image;         // the default image, what a viewer without animation shows
    bool animated = false;  // an acTL chunk
    uint32_t plays = 0;     // 0: forever
    std::vector<ApngFrame> frames;
};

// Throws std::runtime_error on anything malformed.
Apng read_apng(const std::string& bytes);

// What a viewer shows after each frame: the frame drawn where its fcTL puts
// it, in place of what was there (blend source) or over it, its transparent
// pixels leaving what was there (blend over), and left standing (dispose
// none). Throws std::runtime_error on another dispose, a pixel neither
// clear nor opaque, and a clear one in the default image or in a frame
// drawn in place.
std::vector<con::Frame> shown_after_each(const Apng& a);

}  // namespace vtest
