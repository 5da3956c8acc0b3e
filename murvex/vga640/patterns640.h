// The 3x5-pixel pattern of each character code in the 640x480 raster.
#pragma once

#include "murvex/vga/cellpatterns.h"

namespace murvex {

inline constexpr int cell640width = 3;
inline constexpr int cell640height = 5;

extern const PatternTable patterns640;

}  // namespace murvex
