// A text page as ANSI art pages are: shades and blocks, the colours changing
// every few cells. The terminal tests show it and the terminal benchmarks
// encode it, so both work on the same kind of page.
#pragma once

#include <array>
#include <cstdint>
#include <random>

namespace vtest {

using Vram = std::array<uint8_t, 4000>;  // 80x25 cells, glyph then colour

// The same page for the same variant, another for another.
inline Vram busy_page(unsigned variant) {
    std::mt19937 rng(variant);
    const uint8_t shapes[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, ' ', 0xC4, 0xCD, 'x'};
    Vram v;
    uint8_t attr = 0x07;
    for (int i = 0; i < 2000; ++i) {
        if (rng() % 4 == 0) attr = static_cast<uint8_t>(rng() % 128);
        v[2 * i] = shapes[rng() % 10];
        v[2 * i + 1] = attr;
    }
    return v;
}

}  // namespace vtest
