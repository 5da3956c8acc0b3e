/*
 * Compares each band of an animation with what shows before it: the first frame, overlaid in order
 * by every earlier band. From that it finds the rectangle a band changes, counts the changed
 * pixels, and builds a frame where unchanged pixels become a spare index no pixel uses. All of
 * this works on one-byte index pixels, and every band is taken to be as wide as the first frame.
 * shown_before is the shared lookup.
 */
#include "console/monitor/pngframes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace con::pngdata {

namespace {

// Line `at` of the picture as it shows before band `i`: the first frame's,
// or the last band's before `i` that covers it.
const uint8_t* shown_before(const Frame& first, const std::vector<PngBand>& bands, std::size_t i,
                            int at) {
    const auto w = static_cast<std::size_t>(first.width);
    // Counts down from i - 1 to 0, so the latest earlier band covering the line wins; with i = 0
    // no band is checked.
    for (std::size_t k = i; k-- > 0;)
        if (at >= bands[k].y && at < bands[k].y + bands[k].lines.height)
            return bands[k].lines.pixels.data() + static_cast<std::size_t>(at - bands[k].y) * w;
    return first.pixels.data() + static_cast<std::size_t>(at) * w;
}

}  // namespace

Rect changed_part(const Frame& first, const std::vector<PngBand>& bands, std::size_t i) {
    const PngBand& b = bands[i];
    const auto w = static_cast<std::size_t>(b.lines.width);
    // x and y start at the band's width and height, so the std::min calls below settle on the
    // first changed column and line.
    Rect r{b.lines.width, b.lines.height, 0, 0};
    int right = -1, bottom = -1;
    for (int y = 0; y < b.lines.height; ++y) {
        const uint8_t* before = shown_before(first, bands, i, b.y + y);
        const uint8_t* now = b.lines.pixels.data() + static_cast<std::size_t>(y) * w;
        if (std::memcmp(before, now, w) == 0) continue;
        int left = 0;
        while (before[left] == now[left]) ++left;
        int last = static_cast<int>(w) - 1;
        while (before[last] == now[last]) --last;
        r.x = std::min(r.x, left);
        right = std::max(right, last);
        r.y = std::min(r.y, y);
        // Lines run downward, so the last changed one is the bottom.
        bottom = y;
    }
    // A band that changes nothing gets one pixel at its top left.
    if (right < 0) return Rect{0, 0, 1, 1};
    // Changed columns 3 to 7 give a width of 5.
    r.width = right - r.x + 1;
    r.height = bottom - r.y + 1;
    return r;
}

int spare_index(const Frame& first, const std::vector<PngBand>& bands, int depth) {
    std::array<bool, 256> used{};
    auto mark = [&](const Frame& f) {
        if (depth == 8) {
            for (const uint8_t v : f.pixels) used[v] = true;
            return;
        }
        // Below 8 bits every index is under 16: a mask of them, four
        // pixels at a time apart so the ORs need not wait on each other.
        unsigned m0 = 0, m1 = 0, m2 = 0, m3 = 0;
        const uint8_t* p = f.pixels.data();
        const std::size_t n = f.pixels.size();
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            m0 |= 1u << p[i];
            m1 |= 1u << p[i + 1];
            m2 |= 1u << p[i + 2];
            m3 |= 1u << p[i + 3];
        }
        for (; i < n; ++i) m0 |= 1u << p[i];
        const unsigned all = m0 | m1 | m2 | m3;
        for (int v = 0; v < 16; ++v) used[v] = used[v] || (all >> v & 1);
    };
    mark(first);
    for (const PngBand& b : bands) mark(b.lines);
    // Only indices the depth can hold are offered: depth 2 tries 0 to 3.
    for (int v = 0; v < 1 << depth; ++v)
        if (!used[v]) return v;
    return -1;
}

std::size_t changed_pixels(const Frame& first, const std::vector<PngBand>& bands, std::size_t i,
                           Rect r) {
    const PngBand& b = bands[i];
    std::size_t changed = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint8_t* before = shown_before(first, bands, i, b.y + y) + r.x;
        const uint8_t* now =
            b.lines.pixels.data() + static_cast<std::size_t>(y) * b.lines.width + r.x;
        // Each differing pixel adds 1.
        for (int x = 0; x < r.width; ++x) changed += before[x] != now[x];
    }
    return changed;
}

Frame changes_only(const Frame& first, const std::vector<PngBand>& bands, std::size_t i, Rect r,
                   uint8_t clear) {
    const PngBand& b = bands[i];
    Frame out{r.width, r.height, {}};
    out.pixels.resize(static_cast<std::size_t>(r.width) * r.height);
    uint8_t* dst = out.pixels.data();
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint8_t* before = shown_before(first, bands, i, b.y + y) + r.x;
        const uint8_t* now =
            b.lines.pixels.data() + static_cast<std::size_t>(y) * b.lines.width + r.x;
        // A pixel equal to what shows is made `clear`; a changed one keeps its new index.
        for (int x = 0; x < r.width; ++x) *dst++ = before[x] == now[x] ? clear : now[x];
    }
    return out;
}

}  // namespace con::pngdata
