// The text page as PC colour text memory lays it out.
#pragma once

#include <array>
#include <cstdint>

struct Cell {
    uint8_t ch;    // code page 437 character
    uint8_t attr;  // bits 0-3 foreground, 4-6 background, 7 blink
};
static_assert(sizeof(Cell) == 2);

inline constexpr int screen_cols = 80;
inline constexpr int screen_rows = 25;

// One 80x25 page, row-major: 4000 bytes, copyable to segment 0xB800 as it is.
using ScreenImage = std::array<Cell, screen_cols * screen_rows>;
static_assert(sizeof(ScreenImage) == 4000);
