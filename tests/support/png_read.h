// Reads back the PNG files the monitor writes (8-bit indexed colour), checking
// every chunk's CRC on the way.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "console/pc/palette.h"
#include "console/monitor/render.h"

namespace vtest {

struct PngImage {
    con::Frame frame;               // the palette indices
    std::vector<con::Rgb> palette;  // the PLTE chunk
};

// Throws std::runtime_error on anything malformed.
PngImage read_png(const std::string& bytes);

}  // namespace vtest
