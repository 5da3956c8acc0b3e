// The part of the viewer's grid the 80x25 screen shows: 25 rows from the top
// row, 80 columns from the left one. A grid wider than the screen is panned
// a tab stop (8 columns) a key, so a 160-column picture crosses in ten
// presses without the eye losing its place; the last stop is the right edge.
#pragma once

#include <cstdint>

#include "murvex/textview/textgrid.h"

namespace murvex {

inline constexpr uint32_t screencolumns = 80;
inline constexpr uint32_t panstep = 8;

struct TextWindow {
    const uint8_t* grid = nullptr;
    TextGridShape shape;
    uint32_t left = 0;  // the first column shown

    // The last first column: past it the screen would run off the grid.
    uint32_t maxleft() const {
        return shape.columns > screencolumns ? shape.columns - screencolumns : 0;
    }
    // Copies `count` rows of the grid from `gridrow` on to the screen from
    // `screenrow` on.
    void show(uint32_t screenrow, uint32_t gridrow, uint32_t count) const;
    // The whole screen from grid row `toprow`.
    void showpage(uint32_t toprow) const { show(0, toprow, 25); }
    // Left and Right: false when the key moves nothing (a grid of 80 columns
    // or fewer, or already at that edge).
    bool pan(bool right);
};

}  // namespace murvex
