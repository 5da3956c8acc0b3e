// A dense block-art picture for the display benchmarks, made here from
// formulas: shade ramps through many colours, black space, double-line boxes
// with text, and half-block discs, the way ANSI art packs draw their pages.
// Any number of rows of 80 cells, as text-page bytes (character, attribute).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace benchart {

constexpr int cols = 80;

// One step of a shade ramp: a dark colour (the background) giving way to a
// light one (the foreground) in quarters.
struct Step {
    uint8_t dark, light;
};
// Three ramps; backgrounds stay among the eight a text page has.
constexpr Step ramps[3][4] = {
    {{0, 1}, {1, 9}, {1, 11}, {3, 15}},   // night blue to white
    {{0, 4}, {4, 12}, {4, 14}, {6, 15}},  // ember red to yellow
    {{0, 2}, {2, 10}, {2, 11}, {3, 15}},  // moss to mint
};
constexpr uint8_t shades[5] = {' ', 0xB0, 0xB1, 0xB2, 0xDB};

inline void put(std::vector<uint8_t>& v, int row, int col, uint8_t ch, uint8_t attr) {
    const std::size_t i = 2 * (static_cast<std::size_t>(row) * cols + col);
    v[i] = ch;
    v[i + 1] = attr;
}

// The plasma the ramps follow, 0 to 1.
inline double plasma(int r, int c) {
    const double v = std::sin(c * 0.11 + r * 0.05) + std::sin(r * 0.17 - c * 0.03) +
                     std::sin((c + 2 * r) * 0.07);
    return v / 6 + 0.5;
}

inline void ramp_background(std::vector<uint8_t>& v, int rows) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double p = plasma(r, c);
            if (p < 0.3) {  // black space between the shapes
                put(v, r, c, ' ', 0x07);
                continue;
            }
            const Step* ramp = ramps[(r / 20 + c / 27) % 3];
            const int level = static_cast<int>((p - 0.3) / 0.7 * 16.99);  // 0..16
            const Step s = ramp[level / 4 > 3 ? 3 : level / 4];
            const int q = level >= 16 ? 4 : level % 4 + (level / 4 > 3);
            put(v, r, c, shades[q], static_cast<uint8_t>(s.dark << 4 | s.light));
        }
}

// A double-line box with a few lines of text, white on blue.
inline void text_box(std::vector<uint8_t>& v, int top, int left, int w, int h, unsigned first) {
    static const char* words[] = {"ansi", "pack",  "release", "greets", "to", "the",
                                  "crew", "board", "node",    "art",    "by", "vork"};
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            uint8_t ch = ' ';
            const bool top_row = r == 0, bottom = r == h - 1, side = c == 0 || c == w - 1;
            if (top_row || bottom) ch = 0xCD;
            if (side) ch = 0xBA;
            if (top_row && c == 0) ch = 0xC9;
            if (top_row && c == w - 1) ch = 0xBB;
            if (bottom && c == 0) ch = 0xC8;
            if (bottom && c == w - 1) ch = 0xBC;
            put(v, top + r, left + c, ch, side || top_row || bottom ? 0x1B : 0x1F);
        }
    for (int r = 1; r < h - 1; ++r) {
        int c = 2;
        for (unsigned k = first + static_cast<unsigned>(r) * 7;; ++k) {
            const char* word = words[k % 12];
            const int n = static_cast<int>(std::strlen(word));
            if (c + n >= w - 2) break;
            for (int i = 0; i < n; ++i) put(v, top + r, left + c + i, uint8_t(word[i]), 0x1F);
            c += n + 1;
        }
    }
}

// A disc in half blocks, two pixels to a cell, shaded from its rim.
inline void disc(std::vector<uint8_t>& v, int top, int left, int radius) {
    const uint8_t rim[] = {8, 7, 3, 11, 15};
    auto pixel = [&](int y, int x) -> int {  // colour, or -1 outside
        const double d = std::hypot(x - radius, y - radius) / radius;
        if (d > 1) return -1;
        return rim[static_cast<int>((1 - d) * 4.99)];
    };
    for (int r = 0; r < radius; ++r)
        for (int c = 0; c < 2 * radius; ++c) {
            const int up = pixel(2 * r, c), low = pixel(2 * r + 1, c);
            if (up < 0 && low < 0) continue;
            const int u = up < 0 ? 0 : up, l = low < 0 ? 0 : low;
            // The lower pixel as the foreground of a lower half block; the
            // upper as background, which must be one of the dark eight.
            if (u < 8)
                put(v, top + r, left + c, 0xDC, static_cast<uint8_t>(u << 4 | l));
            else if (l < 8)
                put(v, top + r, left + c, 0xDF, static_cast<uint8_t>(l << 4 | u));
            else
                put(v, top + r, left + c, 0xDB, static_cast<uint8_t>(u));
        }
}

// The picture: `rows` rows of ramps, a box every 30 rows, a disc every 50.
inline std::vector<uint8_t> block_art(int rows) {
    std::vector<uint8_t> v(2 * static_cast<std::size_t>(rows) * cols);
    ramp_background(v, rows);
    for (int top = 4, k = 0; top + 8 < rows; top += 30, ++k)
        text_box(v, top, 6 + (k * 17) % 30, 36, 7, static_cast<unsigned>(k));
    for (int top = 20, k = 0; top + 10 < rows; top += 50, ++k) disc(v, top, 50 - (k * 23) % 40, 9);
    return v;
}

}  // namespace benchart
