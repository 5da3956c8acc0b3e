// The VGA text colour nearest a 24-bit one, for a picture whose cells have
// colours of their own but must still have an attribute: where only the
// sixteen colours can be shown (a terminal without 24-bit colour).
#pragma once

#include <cstdint>

namespace murvex {

// 0-15, the nearest by the sum of the squared differences.
uint8_t nearestcolour(uint32_t rgb);

}  // namespace murvex
