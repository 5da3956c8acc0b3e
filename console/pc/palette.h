// The VGA's colours as the BIOS leaves them after a mode set. Entries 0-15 are
// the sixteen text colours (also all that mode 12h shows); mode 13h has all 256:
// after the sixteen, a grey ramp, nine rings of 24 hues and eight blacks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace con {

struct Rgb {
    uint8_t r, g, b;
    constexpr bool operator==(const Rgb&) const = default;
};

namespace palette_detail {

// The DAC has 6 bits a channel; the monitor shows 63 as full brightness.
constexpr uint8_t dac(int v) { return static_cast<uint8_t>(v << 2 | v >> 4); }
constexpr Rgb dac(int r, int g, int b) { return Rgb{dac(r), dac(g), dac(b)}; }

// Five levels from the ring's least to its most saturated channel.
inline constexpr int rings[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};
// A ring walks blue, magenta, red, yellow, green, cyan and back: the level
// index of red, green and blue at each of its 24 steps.
inline constexpr int hue[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};
inline constexpr int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

constexpr std::array<Rgb, 256> make() {
    std::array<Rgb, 256> p{};
    // Black, blue, green, cyan, red, magenta, brown, light grey and their
    // bright forms; brown is dark yellow with its green halved.
    for (int i = 0; i < 16; ++i) {
        const int on = i & 8 ? 63 : 42, base = i & 8 ? 21 : 0;
        p[i] = dac(i & 4 ? on : base, i & 2 ? on : base, i & 1 ? on : base);
    }
    p[6] = dac(42, 21, 0);
    for (int i = 0; i < 16; ++i) p[16 + i] = dac(greys[i], greys[i], greys[i]);
    for (int r = 0; r < 9; ++r)
        for (int h = 0; h < 24; ++h) {
            const int* lv = rings[r];
            p[32 + r * 24 + h] = dac(lv[hue[h][0]], lv[hue[h][1]], lv[hue[h][2]]);
        }
    return p;  // 248-255 stay black
}

}  // namespace palette_detail

inline constexpr std::array<Rgb, 256> vga_palette = palette_detail::make();

// A colour as 0xRRGGBB, the form terminals and SDL take.
constexpr uint32_t rgb24(Rgb c) { return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

// The sixteen text colours of a DAC's entries, as 0xRRGGBB.
using TextColours = std::array<uint32_t, 16>;
constexpr TextColours text_colours(const std::array<Rgb, 256>& dac) {
    TextColours t{};
    for (int i = 0; i < 16; ++i)
        t[static_cast<std::size_t>(i)] = rgb24(dac[static_cast<std::size_t>(i)]);
    return t;
}
inline constexpr TextColours vga_text_colours = text_colours(vga_palette);

}  // namespace con
