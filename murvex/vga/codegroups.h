// The character codes in the groups the picture rasters draw alike: each
// raster gives every group one pattern of its own (cellpatterns.h). Which
// code belongs where is a matter of the code page, not of a raster, so it is
// said here once; so are the codes neither raster ever draws.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace murvex {

using CodeSet = std::array<bool, 256>;

struct CodeRange {
    uint8_t first, last;
};

constexpr CodeSet codes(std::initializer_list<CodeRange> ranges) {
    CodeSet set{};
    for (const CodeRange& r : ranges)
        for (int c = r.first; c <= r.last; ++c) set[c] = true;
    return set;
}

// Never drawn: the cell keeps what it held. Besides the line end, carriage
// return, Ctrl-Z and ESC, which are controls, a few codes of no rough shape.
inline constexpr CodeSet undrawn = codes({{0x00, 0x00},
                                          {0x0A, 0x0A},
                                          {0x0D, 0x0D},
                                          {0x1A, 0x1B},
                                          {0x2F, 0x2F},
                                          {0xAF, 0xAF},
                                          {0xFB, 0xFD},
                                          {0xFF, 0xFF}});

// The glyphs of the other control codes, but 0x16, a bar.
inline constexpr CodeSet controlglyphs =
    codes({{0x01, 0x09}, {0x0B, 0x0C}, {0x0E, 0x15}, {0x17, 0x19}, {0x1C, 0x1F}});
// Horizontal strokes: the glyph of 0x16, minus, equals, underscore and the
// two horizontal box lines.
inline constexpr CodeSet bars =
    codes({{0x16, 0x16}, {0x2D, 0x2D}, {0x3D, 0x3D}, {0x5F, 0x5F}, {0xC4, 0xC4}, {0xCD, 0xCD}});
inline constexpr CodeSet space = codes({{0x20, 0x20}});
inline constexpr CodeSet punctuation = codes({{0x21, 0x2C}, {0x2E, 0x2E}});
inline constexpr CodeSet digitsandcapitals = codes({{0x30, 0x3C}, {0x3E, 0x5E}});
// Lower-case and accented letters, and the rest of their range.
inline constexpr CodeSet lowercase = codes({{0x60, 0xAE}});
inline constexpr CodeSet greekandmath = codes({{0xE0, 0xF8}});
// The box-drawing codes but the two horizontal lines.
inline constexpr CodeSet boxdrawing = codes({{0xB3, 0xC3}, {0xC5, 0xCC}, {0xCE, 0xDA}});

inline constexpr CodeSet lightshade = codes({{0xB0, 0xB0}});
inline constexpr CodeSet mediumshade = codes({{0xB1, 0xB1}});
inline constexpr CodeSet darkshade = codes({{0xB2, 0xB2}});
inline constexpr CodeSet fullblock = codes({{0xDB, 0xDB}});
inline constexpr CodeSet lowerhalf = codes({{0xDC, 0xDC}});
inline constexpr CodeSet lefthalf = codes({{0xDD, 0xDD}});
inline constexpr CodeSet righthalf = codes({{0xDE, 0xDE}});
inline constexpr CodeSet upperhalf = codes({{0xDF, 0xDF}});
inline constexpr CodeSet middots = codes({{0xF9, 0xFA}});
inline constexpr CodeSet smallsquare = codes({{0xFE, 0xFE}});

}  // namespace murvex
