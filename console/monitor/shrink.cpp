#include "console/monitor/shrink.h"

#include <algorithm>
#include <array>
#include <vector>

#include "console/pc/palette.h"

namespace con {

namespace {

// Perceived brightness of each colour, for the tie: green counts most, blue
// least.
constexpr std::array<int, 256> brightness = [] {
    std::array<int, 256> b{};
    for (int i = 0; i < 256; ++i)
        b[i] = 299 * vga_palette[i].r + 587 * vga_palette[i].g + 114 * vga_palette[i].b;
    return b;
}();

int rgb_brightness(uint32_t rgb) {
    return 299 * static_cast<int>(rgb >> 16 & 0xFF) + 587 * static_cast<int>(rgb >> 8 & 0xFF) +
           114 * static_cast<int>(rgb & 0xFF);
}

// The same for a frame of colours of its own: the colour most of a block
// shows, the brighter where two tie.
Frame shrink_rgb(const Frame& f, int factor) {
    Frame out;
    out.width = (f.width + factor - 1) / factor;
    out.height = (f.height + factor - 1) / factor;
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height);
    std::vector<uint32_t> block;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            block.clear();
            for (int sy = y * factor; sy < std::min(f.height, (y + 1) * factor); ++sy)
                for (int sx = x * factor; sx < std::min(f.width, (x + 1) * factor); ++sx)
                    block.push_back(f.rgb[static_cast<std::size_t>(sy) * f.width + sx]);
            uint32_t best = block[0];
            long bestcount = 0;
            for (const uint32_t c : block) {
                const long n = std::count(block.begin(), block.end(), c);
                if (n > bestcount || (n == bestcount && rgb_brightness(c) > rgb_brightness(best))) {
                    best = c;
                    bestcount = n;
                }
            }
            out.rgb[static_cast<std::size_t>(y) * out.width + x] = best;
        }
    return out;
}

}  // namespace

Frame shrink_frame(const Frame& f, int factor) {
    Frame out;
    if (factor < 1 || f.width <= 0 || f.height <= 0) return out;
    if (!f.rgb.empty()) return shrink_rgb(f, factor);
    out.width = (f.width + factor - 1) / factor;
    out.height = (f.height + factor - 1) / factor;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    out.dac = f.dac;
    // One table for every block, its few counts put back to 0 after each
    // rather than all 256 of it cleared for every pixel made.
    std::array<int, 256> count{};
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const int bottom = std::min(f.height, (y + 1) * factor);
            const int right = std::min(f.width, (x + 1) * factor);
            uint8_t best = f.at(x * factor, y * factor);
            // Most blocks of art are one colour: that colour, uncounted.
            bool one = true;
            if (factor == 2 && right - x * 2 == 2 && bottom - y * 2 == 2) {
                // The thumbnail's halving, its four dots looked at directly.
                const uint8_t* p = &f.pixels[static_cast<std::size_t>(y) * 2 * f.width + x * 2];
                one = p[1] == best && p[f.width] == best && p[f.width + 1] == best;
            } else {
                for (int sy = y * factor; sy < bottom && one; ++sy)
                    for (int sx = x * factor; sx < right && one; ++sx) one = f.at(sx, sy) == best;
            }
            for (int sy = y * factor; sy < bottom && !one; ++sy)
                for (int sx = x * factor; sx < right; ++sx) {
                    const uint8_t c = f.at(sx, sy);
                    ++count[c];
                    if (count[c] > count[best] ||
                        (count[c] == count[best] && brightness[c] > brightness[best]))
                        best = c;
                }
            for (int sy = y * factor; sy < bottom && !one; ++sy)
                for (int sx = x * factor; sx < right; ++sx) count[f.at(sx, sy)] = 0;
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = best;
        }
    return out;
}

}  // namespace con
