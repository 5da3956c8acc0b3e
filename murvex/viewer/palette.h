// A picture's own sixteen colours put into the VGA's DAC, as a DOS viewer
// programs it through the ports: entries 0-15, the text colours and all that
// the 16-colour modes show. The next mode set puts the VGA's colours back.
#pragma once

#include <cstdint>
#include <vector>

namespace murvex {

// `colours` as Picture::palette holds them (0xRRGGBB, each level a DAC
// level stretched to 8 bits); fewer than sixteen set nothing, more than
// sixteen only the first sixteen.
void setpalette(const std::vector<uint32_t>& colours);

}  // namespace murvex
