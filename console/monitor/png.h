// Frames as PNG files: 8-bit indexed colour with the VGA palette, so the file
// holds the exact colours the monitor shows.
#pragma once

#include <string>

#include "console/monitor/render.h"

namespace con {

// The whole file; empty when memory ran out or zlib cannot be loaded.
std::string encode_png(const Frame& f);

}  // namespace con
