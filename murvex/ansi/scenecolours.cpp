/*
 * Turns the numbers of colour sequences into 0xRRGGBB values: colour256 maps a palette index,
 * extendedcolour reads an SGR 38 or 48 and pablocolour reads the t sequence into a NamedColour,
 * each channel capped at 255 by rgb.
 */
#include "murvex/ansi/scenecolours.h"

#include <algorithm>

namespace murvex {

namespace {

// The VGA's text colours in ANSI's order, as its monitor shows them.
constexpr uint32_t ansiorder[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                    0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                    0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
// The PC's colour number of each ANSI colour digit.
constexpr uint8_t pcorder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint32_t cubelevels[6] = {0, 95, 135, 175, 215, 255};

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
    return std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
}

}  // namespace

uint32_t colour256(uint8_t n) {
    if (n < 16) return ansiorder[n];
    if (n < 232) {
        const int i = n - 16;
        // Index 196 gives i = 180 and cube levels 5, 0 and 0, so 0xFF0000.
        return rgb(cubelevels[i / 36], cubelevels[i / 6 % 6], cubelevels[i % 6]);
    }
    // The greys step by 10: 232 is 8,8,8 and 255 is 238,238,238.
    const uint32_t grey = 8 + 10u * (n - 232u);
    return rgb(grey, grey, grey);
}

std::optional<NamedColour> extendedcolour(const uint32_t* params, int count) {
    if (count < 2 || (params[0] != 38 && params[0] != 48)) return std::nullopt;
    NamedColour c;
    c.foreground = params[0] == 38;
    if (params[1] != 5 && params[1] != 2) return std::nullopt;
    if (params[1] == 5 && count >= 3 && params[2] <= 255) {
        const auto n = static_cast<uint8_t>(params[2]);
        c.rgb = colour256(n);
        // An attribute numbers colours the PC's way: 1 (red) becomes 4, and 9 keeps its bright bit
        // as 12.
        if (n < 16) c.vga = pcorder[n & 7] | (n & 8);
        c.used = 3;
        return c;
    }
    if (params[1] == 2 && count >= 5) {
        c.rgb = rgb(params[2], params[3], params[4]);
        c.used = 5;
        return c;
    }
    // A short or out-of-range colour such as 38;5;300 still reports the parameters it spans, at
    // most three or five, so the caller skips them.
    c.named = false;
    c.used = std::min(count, params[1] == 5 ? 3 : 5);
    return c;
}

std::optional<NamedColour> pablocolour(const uint32_t* params, int count) {
    if (count != 4 || params[0] > 1) return std::nullopt;
    NamedColour c;
    c.foreground = params[0] == 1;
    c.rgb = rgb(params[1], params[2], params[3]);
    c.used = 4;
    return c;
}

}  // namespace murvex
