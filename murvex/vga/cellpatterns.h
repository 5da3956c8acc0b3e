// Cell patterns of the picture rasters: each raster's table gives every
// group of codes (codegroups.h) a pattern, turned at compile time into one
// entry per character code; and the drawing of a cell after them that both
// rasters share, one drawing for each width a raster may have.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "murvex/vga/codegroups.h"

namespace murvex {

// Cells across a raster: as on the text screen unless the picture was made
// for another width, and at most what a SAUCE record or a format can give.
inline constexpr uint32_t rastercolumns = 80;
inline constexpr uint32_t rastercolumnsmax = 255;

// A pattern, written as its pixel lines from top to bottom separated by
// spaces, each pixel F (foreground) or B (background), and the groups of
// codes drawn after it (the groups are copies, not pointers: a pointer's test
// against null is not a constant expression under the sanitizers).
struct GroupPattern {
    const char* pattern;
    std::array<CodeSet, 3> groups;  // those left out are empty
};

struct CellPattern {
    bool draws = false;
    uint16_t fore = 0;  // bit k set: pixel k, in reading order, is foreground
};

// A raster's cells: their size in pixels and the pattern of each code.
struct CellPatterns {
    int width, height;  // pixels across and lines down
    std::array<CellPattern, 256> codes;

    constexpr uint32_t linebytes(uint32_t columns) const {
        return columns * static_cast<uint32_t>(width);
    }
};

namespace patternbuild {

// Whether the pattern has `height` lines of `width` pixels, and nothing else.
constexpr bool wellformed(const char* pattern, int width, int height) {
    int lines = 0, across = 0;
    for (const char* p = pattern;; ++p) {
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
    return lines == height;
}

constexpr uint16_t foreground(const char* pattern) {
    uint16_t fore = 0;
    int k = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p == 'F') fore = static_cast<uint16_t>(fore | (1u << k));
        if (*p == 'F' || *p == 'B') ++k;
    }
    return fore;
}

}  // namespace patternbuild

// The table of a raster whose cells are width x height pixels. It does not
// compile unless every pattern has that size and every code is either in
// `undrawn` or in exactly one of the table's groups.
template <std::size_t N>
consteval CellPatterns buildpatterns(int width, int height, const GroupPattern (&shapes)[N]) {
    CellPatterns table{width, height, {}};
    int named[256] = {};
    for (int c = 0; c < 256; ++c) named[c] = undrawn[c];
    for (const GroupPattern& shape : shapes) {
        if (!patternbuild::wellformed(shape.pattern, width, height))
            throw "a pattern of another size than the cell's";
        const CellPattern cell{true, patternbuild::foreground(shape.pattern)};
        for (const CodeSet& group : shape.groups) {
            for (int c = 0; c < 256; ++c)
                if (group[c]) {
                    table.codes[c] = cell;
                    ++named[c];
                }
        }
    }
    for (int count : named)
        if (count != 1) throw "a code in no group, or in more than one";
    return table;
}

// The interpreter's putcell for a raster of these cells `columns` wide: the
// cell's pixels in the attribute's foreground and background after its
// character's pattern; a code without a pattern leaves the cell as it was.
// Nothing blinks here: bit 7 is the background's bright bit, which only a
// picture in iCE colours sets (without them the interpreter never does and
// a picture's cells are given without it).
// A template, so each raster's loop runs over its own constant sizes.
template <const CellPatterns& cells, uint32_t columns>
void putpattern(uint8_t* at, uint8_t ch, uint8_t attr) {
    const CellPattern& p = cells.codes[ch];
    if (!p.draws) return;
    const uint8_t f = attr & 15, b = attr >> 4;
    constexpr uint32_t linebytes = cells.linebytes(columns);
    int k = 0;
    for (int j = 0; j < cells.height; ++j)
        for (int i = 0; i < cells.width; ++i, ++k)
            at[j * linebytes + i] = (p.fore >> k) & 1 ? f : b;
}

using PutCell = void (*)(uint8_t* at, uint8_t ch, uint8_t attr);

// A raster's putcell for each width, 1 to rastercolumnsmax (entry 0 unused).
using PutCells = std::array<PutCell, rastercolumnsmax + 1>;

template <const CellPatterns& cells, std::size_t... width>
consteval PutCells putpatterns(std::index_sequence<width...>) {
    return {nullptr, putpattern<cells, static_cast<uint32_t>(width) + 1>...};
}
template <const CellPatterns& cells>
inline constexpr PutCells putpatternsof =
    putpatterns<cells>(std::make_index_sequence<rastercolumnsmax>{});

}  // namespace murvex
