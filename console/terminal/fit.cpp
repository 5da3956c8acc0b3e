/*
 * Works out where a graphics screen goes in a terminal and scales its pixels to fit.
 * within_largest_screen caps a reported terminal size, and its result is the kind of TermSize that
 * fit_blocks and fit_image take. Each fit function returns the centred cell rectangle and a sample
 * count at the 4:3 shape. scale_screen then fills a buffer of exactly that width and height.
 */
#include "console/terminal/fit.h"

#include <algorithm>
#include <cmath>

namespace con {

namespace {

// The monitor's shape, width to height, whatever the mode.
constexpr double shape = 4.0 / 3.0;

int at_least_one(long v) { return static_cast<int>(std::max(1L, v)); }

}  // namespace

TermSize within_largest_screen(const TermSize& t) {
    TermSize s = t;
    s.cols = std::min(s.cols, largest_screen_cols);
    s.rows = std::min(s.rows, largest_screen_rows);
    // Where any size is zero or unknown, only the cell counts are capped, because there are no
    // pixels to limit.
    if (s.cols <= 0 || s.rows <= 0 || s.cell_width <= 0 || s.cell_height <= 0) return s;
    // Shrunk by num / den, the tighter of the two limits, in whole numbers so
    // that the area never comes out a pixel too large.
    const long long area_w = 1LL * s.cols * s.cell_width, area_h = 1LL * s.rows * s.cell_height;
    long long num = 1, den = 1;
    // For example, 100 rows of 50-pixel cells are 5000 pixels high, so the ratio becomes
    // 4320/5000; the multiplied comparison avoids rounding error.
    if (area_w > largest_screen_width) num = largest_screen_width, den = area_w;
    if (area_h * num > largest_screen_height * den) num = largest_screen_height, den = area_h;
    // The division floors, so a 50-pixel height becomes 43, never 44.
    s.cell_width = at_least_one(static_cast<long>(s.cell_width * num / den));
    s.cell_height = at_least_one(static_cast<long>(s.cell_height * num / den));
    return s;
}

ScreenFit fit_blocks(const TermSize& t) {
    const bool sized = t.cell_width > 0 && t.cell_height > 0;
    // A cell's height over its width.
    const double tall = sized ? static_cast<double>(t.cell_height) / t.cell_width : 2.0;
    const int term_cols = std::max(t.cols, 1), term_rows = std::max(t.rows, 1);

    ScreenFit f;
    f.rows = term_rows;
    // For example, 24 rows of cells twice as high as wide give lround(24 × 2 × 4/3) = 64 columns.
    f.cols = at_least_one(std::lround(term_rows * tall * shape));
    if (f.cols > term_cols) {
        f.cols = term_cols;
        // For a 40-column terminal instead: lround(40 / (8/3)) = 15 rows.
        f.rows = std::min(term_rows, at_least_one(std::lround(term_cols / (tall * shape))));
    }
    f.col = (term_cols - f.cols) / 2;
    f.row = (term_rows - f.rows) / 2;
    f.width = f.cols;
    f.height = 2 * f.rows;
    return f;
}

ScreenFit fit_image(const TermSize& t, int height_step) {
    const int cw = std::max(t.cell_width, 1), ch = std::max(t.cell_height, 1);
    const int term_cols = std::max(t.cols, 1), term_rows = std::max(t.rows, 1);
    const long room_w = static_cast<long>(term_cols) * cw,
               room_h = static_cast<long>(term_rows) * ch;
    const int step = std::max(height_step, 1);

    ScreenFit f;
    // For example, 80x24 cells of 10x20 pixels: room 800x480, floor(800 / 1.333) = 600, so the
    // height is 480 and the width is 640.
    long h = std::min(room_h, static_cast<long>(std::floor(room_w / shape)));
    h -= h % step;
    if (h < step) h = step;
    f.height = static_cast<int>(h);
    f.width = static_cast<int>(std::min(room_w, std::lround(h * shape)));
    // Rounds up so that partly covered cells count; 640 / 10 gives 64 columns, centred at column
    // 8.
    f.cols = std::min(term_cols, (f.width + cw - 1) / cw);
    f.rows = std::min(term_rows, (f.height + ch - 1) / ch);
    f.col = (term_cols - f.cols) / 2;
    f.row = (term_rows - f.rows) / 2;
    return f;
}

void scale_screen(const Vga& vga, int width, int height, std::vector<uint8_t>& out) {
    out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const int w = vga.width(), h = vga.height();
    if (w == 0 || width <= 0 || height <= 0) return;
    std::vector<int> from_x(static_cast<std::size_t>(width));
    // Each sample takes the source pixel under its centre; halving 320 to 640 maps x = 0 and 1 to
    // 0, and x = 2 to 1.
    for (int x = 0; x < width; ++x) from_x[x] = static_cast<int>((2L * x + 1) * w / (2L * width));
    std::vector<uint8_t> line(static_cast<std::size_t>(w));
    // Starts at -1 so that the first row is always read from the screen.
    int have = -1;
    uint8_t* o = out.data();
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>((2L * y + 1) * h / (2L * height));
        if (sy == have) {  // enlarged: the row above again
            std::copy_n(o - width, width, o);
            o += width;
            continue;
        }
        vga.scanline(sy, line.data());
        have = sy;
        for (int x = 0; x < width; ++x) *o++ = line[from_x[x]];
    }
}

}  // namespace con
