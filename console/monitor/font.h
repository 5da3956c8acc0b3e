// The text-mode character generator: 8 dots by 16 lines for each code page 437
// byte, the high bit the leftmost dot. Made at build time from the VGA's own
// typeface (the Linux console's default8x16 font) or, lacking it, from unifont.
#pragma once

#include <cstdint>

namespace con {

extern const uint8_t font8x16[256][16];

}  // namespace con
