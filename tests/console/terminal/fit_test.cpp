// The graphics modes' place in a terminal and their scaling: the 4:3 shape,
// centred, as large as fits; nearest neighbour, sampling pixel centres.
#include "console/terminal/fit.h"

#include <gtest/gtest.h>

#include "support/vga_paint.h"

namespace {

using con::ScreenFit;
using con::TermSize;

std::string show(const ScreenFit& f) {
    return "cells " + std::to_string(f.cols) + "x" + std::to_string(f.rows) + " at " +
           std::to_string(f.col) + "," + std::to_string(f.row) + ", samples " +
           std::to_string(f.width) + "x" + std::to_string(f.height);
}

TEST(TerminalFit, BlocksKeepTheShapeAndCentre) {
    struct Case {
        TermSize term;
        ScreenFit fit;
    } cases[] = {
        // Cells twice as high as wide, told or not: 30 rows are 60 samples
        // high, so 80 wide.
        {{100, 30}, {10, 0, 80, 30, 80, 60}},
        {{100, 30, 8, 16}, {10, 0, 80, 30, 80, 60}},
        {{80, 25}, {6, 0, 67, 25, 67, 50}},
        {{200, 30}, {60, 0, 80, 30, 80, 60}},
        // Too narrow for the height: the width decides.
        {{80, 60}, {0, 15, 80, 30, 80, 60}},
        // Cells of another shape (10x16): fewer columns for the same rows.
        {{100, 30, 10, 16}, {18, 0, 64, 30, 64, 60}},
        // Never less than one cell.
        {{1, 1}, {0, 0, 1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.term.cols) + "x" + std::to_string(c.term.rows));
        const ScreenFit got = con::fit_blocks(c.term);
        EXPECT_EQ(got, c.fit) << show(got);
    }
}

TEST(TerminalFit, ImagesHaveTheExactShapeInWholeBands) {
    struct Case {
        TermSize term;
        int step;
        ScreenFit fit;
    } cases[] = {
        {{100, 30, 10, 20}, 1, {10, 0, 80, 30, 800, 600}},
        // Sixel bands: 580 pixels of room give 576.
        {{100, 29, 10, 20}, 6, {11, 0, 77, 29, 768, 576}},
        {{80, 60, 8, 16}, 1, {0, 15, 80, 30, 640, 480}},
        // Cells that do not divide the picture: the cells it covers.
        {{100, 30, 7, 15}, 1, {7, 0, 86, 30, 600, 450}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.term.cols) + "x" + std::to_string(c.term.rows));
        const ScreenFit got = con::fit_image(c.term, c.step);
        EXPECT_EQ(got, c.fit) << show(got);
        EXPECT_NEAR(double(got.width) / got.height, 4.0 / 3.0, 0.01);
    }
}

// A terminal may tell sizes up to 65535 each way: beyond the largest screen
// (8K, 7680x4320, cells of 4x8 pixels at least) it is taken at that screen's
// size, its cells keeping their shape, so no picture outgrows it.
TEST(TerminalFit, SizesBeyondTheLargestScreenAreCappedAtIt) {
    struct Case {
        TermSize told, taken;
    } cases[] = {
        // 65535x65535 pixels over 100x30 cells: cells of 655x2184, shrunk by
        // 4320/65520, the tighter limit.
        {{100, 30, 655, 2184}, {100, 30, 43, 144}},
        {{1, 1, 65535, 65535}, {1, 1, 4320, 4320}},
        {{65535, 65535, 1, 1}, {1920, 540, 1, 1}},
        {{65535, 65535, 65535, 65535}, {1920, 540, 4, 4}},  // square cells stay square
        {{65535, 65535}, {1920, 540}},
        // Real screens stay as they are: 8K itself, and a laptop's.
        {{960, 270, 8, 16}, {960, 270, 8, 16}},
        {{100, 30, 10, 20}, {100, 30, 10, 20}},
    };
    for (const Case& c : cases) {
        const TermSize got = con::within_largest_screen(c.told);
        SCOPED_TRACE(std::to_string(c.told.cols) + "x" + std::to_string(c.told.rows) +
                     " cells of " + std::to_string(c.told.cell_width) + "x" +
                     std::to_string(c.told.cell_height));
        EXPECT_EQ(got.cols, c.taken.cols);
        EXPECT_EQ(got.rows, c.taken.rows);
        EXPECT_EQ(got.cell_width, c.taken.cell_width);
        EXPECT_EQ(got.cell_height, c.taken.cell_height);
        if (got.cell_width == 0) continue;
        EXPECT_LE(got.cols * got.cell_width, con::largest_screen_width);
        EXPECT_LE(got.rows * got.cell_height, con::largest_screen_height);
        for (int step : {1, 6}) {
            const ScreenFit f = con::fit_image(got, step);
            EXPECT_LE(f.width, con::largest_screen_width) << show(f);
            EXPECT_LE(f.height, con::largest_screen_height) << show(f);
        }
    }
}

TEST(TerminalFit, ScalingTakesThePixelUnderEachSampleCentre) {
    con::Vga vga;
    std::vector<uint8_t> out;

    // 13h's bytes as they are, so each sample tells where it came from.
    vtest::paint(vga, con::mode_vga320, [](int x, int) { return x / 2; });
    con::scale_screen(vga, 80, 60, out);
    ASSERT_EQ(out.size(), 80u * 60u);
    // Columns: pixel 4x + 2. Rows: 200 lines in 60, the centres at lines 1, 5, 8... 198.
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[79], 159);
    vtest::paint(vga, con::mode_vga320, [](int, int y) { return y; });
    con::scale_screen(vga, 80, 60, out);
    const int rows[][2] = {{0, 1}, {1, 5}, {2, 8}, {3, 11}, {30, 101}, {59, 198}};
    for (const auto& r : rows) EXPECT_EQ(out[r[0] * 80], r[1]) << "row " << r[0];

    // Enlarged: each pixel taken again and again, the 4:3 shape from 320x200.
    vtest::paint(vga, con::mode_vga320, [](int x, int y) { return (x + y) % 256; });
    con::scale_screen(vga, 640, 480, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[639], 319 % 256);
    EXPECT_EQ(out[479 * 640], 199);
    EXPECT_EQ(out[240 * 640], 100);  // line 240 of 480 is pixel line 100

    // 12h through its planes: 8x8 squares of one colour, one sample each.
    vtest::paint(vga, con::mode_vga640, [](int x, int y) { return (x / 8 + y / 8) % 16; });
    con::scale_screen(vga, 80, 60, out);
    bool all = true;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) all = all && out[y * 80 + x] == (x + y) % 16;
    EXPECT_TRUE(all);

    // Text mode has no pixels: black.
    vga.setmode(0x03);
    con::scale_screen(vga, 4, 2, out);
    EXPECT_EQ(out, std::vector<uint8_t>(8, 0));
}

}  // namespace
