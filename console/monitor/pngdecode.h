// Build-time and test reader of PNG files other programs wrote: the peer
// converter's pictures, which the Amiga fonts are taken from at build time
// and the tests compare with. Any colour type at 8 bits a sample or fewer,
// every line filter, no interlace; each pixel read back as 0xRRGGBB, alpha
// dropped. The monitor's own PNGs have a stricter reader in the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fontgen {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
};

// False, with why, for a file that is not such a PNG or is damaged.
bool decode_png(std::string_view bytes, RgbImage& out, std::string& why);

}  // namespace fontgen
