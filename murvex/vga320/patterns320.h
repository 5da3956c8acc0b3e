// The 2x3-pixel pattern of each character code in the 320x200 raster.
#pragma once

#include "murvex/vga/cellpatterns.h"

namespace murvex {

inline constexpr int cell320width = 2;
inline constexpr int cell320height = 3;

extern const PatternTable patterns320;

}  // namespace murvex
