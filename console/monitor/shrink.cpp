#include "console/monitor/shrink.h"

#include <algorithm>
#include <array>
#include <vector>

#include "console/pc/palette.h"

namespace con {

namespace {

// Perceived brightness, for the tie: green counts most, blue least.
int brightness(uint8_t index) {
    const Rgb c = vga_palette[index];
    return 299 * c.r + 587 * c.g + 114 * c.b;
}

int brightness(uint32_t rgb) {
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
                if (n > bestcount || (n == bestcount && brightness(c) > brightness(best))) {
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
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            std::array<int, 256> count{};
            uint8_t best = f.at(x * factor, y * factor);
            for (int sy = y * factor; sy < std::min(f.height, (y + 1) * factor); ++sy)
                for (int sx = x * factor; sx < std::min(f.width, (x + 1) * factor); ++sx) {
                    const uint8_t c = f.at(sx, sy);
                    ++count[c];
                    if (count[c] > count[best] ||
                        (count[c] == count[best] && brightness(c) > brightness(best)))
                        best = c;
                }
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = best;
        }
    return out;
}

}  // namespace con
