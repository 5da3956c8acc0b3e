// The 320x200 raster: its 2x3 patterns in the picture's colours, its row
// limits and how much of it is cleared. What both rasters share is in
// vgaview_test.cpp.
#include <gtest/gtest.h>

#include "picture_fixture.h"

namespace {

using vtest::E;
using vtest::repeat;

TEST(Raster320, CellsDrawnInTheirPatternAndColours) {
    struct Case {
        std::string bytes;
        uint32_t row, col;
        const char* cell;  // pixel colours, top line first
    } cases[] = {
        {"a", 0, 0, "00 00 FF"},                      // lower case: bottom line
        {"\xAE", 0, 0, "00 00 FF"},
        {"A", 0, 0, "00 FF FF"},                      // capitals and digits: lower two lines
        {"1", 0, 0, "00 FF FF"},
        {"\xDC", 0, 0, "00 FF FF"},                   // lower half block
        {"\xF8", 0, 0, "00 FF FF"},
        {"!", 0, 0, "00 F0 F0"},                      // punctuation: short stroke
        {"\x01", 0, 0, "00 F0 F0"},
        {"\x1f", 0, 0, "00 F0 F0"},
        {"-", 0, 0, "00 FF 00"},                      // bars
        {"\xCD", 0, 0, "00 FF 00"},
        {"\x16", 0, 0, "00 FF 00"},
        {"\xB3", 0, 0, "F0 F0 F0"},                   // box drawing: left column
        {"\xDA", 0, 0, "F0 F0 F0"},
        {"\xDD", 0, 0, "F0 F0 F0"},
        {"\xDB", 0, 0, "FF FF FF"},
        {"\xDE", 0, 0, "0F 0F 0F"},
        {"\xDF", 0, 0, "FF 00 00"},
        {"\xB1", 0, 0, "F0 0F F0"},
        {"\xB2", 0, 0, "0F FF F0"},
        {"\xFE", 0, 0, "00 F0 00"},
        {"\xF9", 0, 0, "00 F0 00"},
        {"\tX", 0, 0, "00 00 00"},                    // TAB without ESC: a space
        {"a\tX", 0, 1, "00 00 00"},
        {"\tX" + E + "[m", 0, 0, "00 F0 F0"},         // any ESC: TAB has its own pattern
        {E + "[32m\t", 0, 0, "00 20 20"},
        {E + "[1;31;42m\xB0", 0, 0, "C2 22 2C"},      // the light shade
        {E + "[44m ", 0, 0, "11 11 11"},              // a space paints the background
        {E + "[5m\xDB", 0, 0, "FF FF FF"},            // no blink, no colour change
        {E + "[1;5;33;44m\xB1", 0, 0, "E1 1E E1"},
        {E + "[0m\xDB", 0, 0, "77 77 77"},
        {E + "[5;46m\xDF", 0, 0, "FF 33 33"},
        {"ab\r\nc", 1, 0, "00 00 FF"},
        {E + "[3;4Ha", 2, 3, "00 00 FF"},
    };
    for (const auto& c : cases) {
        auto r = vtest::raster320(c.bytes);
        EXPECT_EQ(r.cell(c.row, c.col), c.cell) << c.bytes;
    }
}

TEST(Raster320, RowLimits) {
    const std::string lf374 = repeat("\n", 374);
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t lastrow;
        uint32_t row, col;  // a cell to look at
        const char* cell;
    } cases[] = {
        {"400 lines end at the LF on row 374", repeat("a\r\n", 400), 374, 374, 0, "00 00 FF"},
        {"the LF on row 374 ends reading", lf374 + "\nA", 374, 375, 0, "00 00 00"},
        {"the wrap on row 374 reaches row 375", lf374 + repeat("a", 80) + "A", 375, 375, 0, "00 FF FF"},
        {"the wrap on row 375 ends reading", lf374 + repeat("a", 160) + "A", 375, 375, 79, "00 00 FF"},
        {"down 375 does nothing", E + "[375BA", 0, 0, 0, "00 FF FF"},
        {"down 374 reaches the last row", E + "[374BA", 374, 374, 0, "00 FF FF"},
        {"down is bounded by the grid, not the clearing", "\n" + E + "[373BA", 374, 374, 0, "00 FF FF"},
        {"position past the grid stops at row 375", E + "[999;999HA", 375, 375, 79, "00 FF FF"},
        {"no LF at all", repeat("a", 79), 0, 0, 78, "00 00 FF"},
    };
    for (const auto& c : cases) {
        auto r = vtest::raster320(c.bytes);
        EXPECT_EQ(r.lastrow, c.lastrow) << c.what;
        EXPECT_EQ(r.cell(c.row, c.col), c.cell) << c.what;
    }
    // Nothing is drawn below row 375, whatever tries to go there; what a
    // window from the last row shows below it is black.
    for (const std::string& bytes : {lf374 + repeat("\xDB", 161), E + "[999;999H\xDB\xDB\xDB",
                                     E + "[376H\xDB", E + "[370H" + E + "[10B\xDB"}) {
        auto r = vtest::raster320(bytes);
        for (uint32_t i = 376 * 480; i < r.lastrow * 480 + 64000; ++i)
            ASSERT_EQ(r.pix[i], 0) << i << " " << bytes.size();
    }
}

TEST(Raster320, ClearsOneRowPerLineEndAndAScreenMore) {
    struct Case {
        std::string bytes;
        uint32_t cleared;
    } cases[] = {
        {"", 64480},
        {"          ", 64480},  // spaces draw black
        {repeat("\n", 10), 69280},
        {"\n" + E + "[m" + repeat("\n", 9), 69280},  // every LF counts, also after an ESC
        {repeat("\n", 374), 244000},
        {repeat("\n", 375), 450000},
        {repeat("\n", 1000), 450000},
    };
    for (const auto& c : cases) {
        auto r = vtest::raster320(c.bytes);
        uint32_t n = 0;
        while (n < r.pix.size() && r.pix[n] == 0) ++n;
        EXPECT_EQ(n, c.cleared) << c.bytes.size();
    }
}

}  // namespace
