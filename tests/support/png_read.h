// Reads back the PNG files the monitor writes (8-bit indexed colour, or 8-bit
// RGB for a picture of colours of its own, into the frame's rgb), checking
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
};

// Throws std::runtime_error on anything malformed.
PngImage read_png(const std::string& bytes);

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

}  // namespace vtest
