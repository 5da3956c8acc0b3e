// The VGA text colour nearest a 24-bit one, for a picture whose cells have
// colours of their own but must still have an attribute: where only the
// sixteen colours can be shown (a terminal without 24-bit colour).
#pragma once

#include <cstdint>

namespace murvex {

// 0-15, the nearest by the sum of the squared differences; with `count` 8,
// the nearest of the dark eight a background without iCE colours can be.
uint8_t nearestcolour(uint32_t rgb, uint8_t count = 16);

// VGA text colour `index` (0-15) as the monitor shows it, 0xRRGGBB.
uint32_t vgacolour(uint8_t index);

}  // namespace murvex
