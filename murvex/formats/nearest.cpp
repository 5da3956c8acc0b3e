/*
 * Maps VGA text colour indices to 24-bit colours and back by nearest match; vgacolour uses only
 * the low four bits of an index.
 */
#include "murvex/formats/nearest.h"

#include <initializer_list>

namespace murvex {

namespace {

// The VGA's sixteen text colours as the monitor shows them.
constexpr uint32_t vgacolours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

int channel(uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); }

}  // namespace

uint32_t vgacolour(uint8_t index) { return vgacolours[index & 15]; }

uint8_t nearestcolour(uint32_t rgb, uint8_t count) {
    uint8_t best = 0;
    long bestd = -1;
    // At most 16 candidates, and a count of 0 returns 0.
    for (uint8_t i = 0; i < count && i < 16; ++i) {
        long d = 0;
        for (int shift : {16, 8, 0}) {
            const long diff = channel(rgb, shift) - channel(vgacolours[i], shift);
            d += diff * diff;
        }
        // Strict less keeps the lower index on ties; 0x808080 scores 5292 against 0xAAAAAA and
        // 5547 against 0x555555, so it gives 7.
        if (bestd < 0 || d < bestd) {
            bestd = d;
            best = i;
        }
    }
    return best;
}

}  // namespace murvex
