// Filling the emulated VGA's screen for display tests: any colour function,
// in 13h as plain bytes, in 12h through the planes with write mode 2 and the
// bit mask, as programs draw there.
#pragma once

#include <functional>
#include <random>

#include "console/pc/vga.h"

namespace vtest {

inline void paint(con::Vga& vga, int mode, const std::function<int(int x, int y)>& colour) {
    vga.setmode(mode);
    if (mode == con::mode_vga320) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                vga.write(static_cast<uint32_t>(y * 320 + x), static_cast<uint8_t>(colour(x, y)));
        return;
    }
    vga.out(con::port_gc_index, con::gc_mode);
    vga.out(con::port_gc_data, 2);
    vga.out(con::port_gc_index, con::gc_bit_mask);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const auto at = static_cast<uint32_t>(y * 80 + x / 8);
            vga.out(con::port_gc_data, static_cast<uint8_t>(0x80 >> (x % 8)));
            vga.read(at);  // the latches keep the other pixels of the byte
            vga.write(at, static_cast<uint8_t>(colour(x, y)));
        }
}

// A screen of random colours: every pair of colours meets somewhere.
inline void paint_random(con::Vga& vga, int mode, unsigned variant) {
    std::mt19937 rng(variant);
    paint(vga, mode, [&](int, int) { return static_cast<int>(rng() % 16); });
}

}  // namespace vtest
