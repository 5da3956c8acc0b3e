// A picture stretched as a CRT showed it: the VGA's 640x400 text screen
// filled a 4:3 tube, so each pixel was 1.35 times as tall as wide (400 rows
// shown as 540). The stretch repeats whole rows, never blends them, so the
// image stays crisp in the VGA's sixteen colours.
#pragma once

#include <cstdint>

#include "console/monitor/render.h"

namespace con {

// The rows `rows` pixel rows make stretched: 27 for every 20, rounded down,
// as the scene's converters make them (16 become 21, 400 become 540).
int64_t stretched_height(int64_t rows);

// The picture row that stretched row `row` repeats, of `rows` picture rows:
// row * rows / stretched_height(rows), rounded down (a Bresenham step), so
// every picture row is shown once or twice and in order.
int stretched_source(int row, int rows);

// Rows [first, first + count) of `f` stretched as part of a picture of
// `rows` rows whose row `top` is f's first: the stretched rows whose source
// lies in f.
struct StretchedBand {
    int y = 0;  // the band's first stretched row
    Frame lines;
};
StretchedBand stretch_rows(const Frame& f, int top, int rows);

}  // namespace con
