// Cell patterns of the picture rasters, written as tables of code ranges and
// turned at compile time into one entry per character code, and the drawing
// of a cell after them that both rasters share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace murvex {

// Codes first to last share a pattern, written as its pixel lines from top
// to bottom separated by spaces, each pixel F (foreground) or B (background).
// No pattern (nullptr): the cell keeps what it held.
struct PatternRange {
    uint8_t first, last;
    const char* pattern;
};

struct CellPattern {
    bool draws = false;
    uint16_t fore = 0;  // bit k set: pixel k, in reading order, is foreground
};

using PatternTable = std::array<CellPattern, 256>;

// Every pattern has `height` lines of `width` pixels, and nothing else.
template <std::size_t N>
constexpr bool wellformed(const PatternRange (&ranges)[N], int width, int height) {
    for (const PatternRange& r : ranges) {
        if (r.first > r.last) return false;
        if (!r.pattern) continue;
        int lines = 0, across = 0;
        for (const char* p = r.pattern;; ++p) {
            if (*p == 'F' || *p == 'B') {
                ++across;
            } else if (*p == ' ' || *p == 0) {
                if (across != width) return false;
                ++lines;
                across = 0;
                if (*p == 0) break;
            } else {
                return false;
            }
        }
        if (lines != height) return false;
    }
    return true;
}

// Each of the 256 codes is named by exactly one range.
template <std::size_t N>
constexpr bool eachcodeonce(const PatternRange (&ranges)[N]) {
    int count[256] = {};
    for (const PatternRange& r : ranges)
        for (int c = r.first; c <= r.last; ++c) ++count[c];
    for (int c : count)
        if (c != 1) return false;
    return true;
}

template <std::size_t N>
constexpr PatternTable buildpatterns(const PatternRange (&ranges)[N]) {
    PatternTable table{};
    for (const PatternRange& r : ranges) {
        CellPattern cell;
        if (r.pattern) {
            cell.draws = true;
            int k = 0;
            for (const char* p = r.pattern; *p; ++p) {
                if (*p == 'F') cell.fore = static_cast<uint16_t>(cell.fore | (1u << k));
                if (*p == 'F' || *p == 'B') ++k;
            }
        }
        for (int c = r.first; c <= r.last; ++c) table[c] = cell;
    }
    return table;
}

// A raster's cells: their patterns and how their pixels lie in the raster.
struct CellShape {
    const PatternTable& patterns;
    int width, height;   // pixels across and lines down
    uint32_t linebytes;  // bytes from one pixel line of the raster to the next
};

// The interpreter's putcell for a raster of this shape: the cell's pixels in
// the attribute's foreground and background (no blink) after its character's
// pattern; a code without a pattern leaves the cell as it was. A template, so
// each raster's loop runs over its own constant sizes.
template <const CellShape& shape>
void putpattern(uint8_t* at, uint8_t ch, uint8_t attr) {
    const CellPattern& p = shape.patterns[ch];
    if (!p.draws) return;
    const uint8_t f = attr & 15, b = (attr >> 4) & 7;
    int k = 0;
    for (int j = 0; j < shape.height; ++j)
        for (int i = 0; i < shape.width; ++i, ++k)
            at[j * shape.linebytes + i] = (p.fore >> k) & 1 ? f : b;
}

}  // namespace murvex
