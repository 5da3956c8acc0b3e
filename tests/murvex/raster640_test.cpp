// The 640x480 raster: its 3x5 patterns in the picture's colours, its row
// limit and how much of it is cleared. What both rasters share is in
// vgaview_test.cpp.
#include <gtest/gtest.h>

#include "picture_fixture.h"

namespace {

using vtest::E;
using vtest::repeat;

// Each case draws its bytes and reads one cell back as five groups of three hex digits, one group
// per pixel line, each digit one pixel's colour. Set colours replace the pattern's bits: under
// ESC[1;31;42m the pattern of \xB0, 0F0 000 F0F 000 0F0, becomes 2C2 222 C2C 222 2C2, with C where
// a pixel is set and 2 where it is clear.
TEST(Raster640, CellsDrawnInTheirPatternAndColours) {
    struct Case {
        std::string bytes;
        uint32_t row, col;
        const char* cell;  // pixel colours, top line first
    } cases[] = {
        {"a", 0, 0, "000 000 FFF FFF FFF"},        // lower case: lower three lines
        {"!", 0, 0, "000 000 FFF FFF FFF"},        // punctuation too
        {"\xDC", 0, 0, "000 000 FFF FFF FFF"},
        {"A", 0, 0, "000 FFF FFF FFF FFF"},        // capitals and digits: lower four
        {"9", 0, 0, "000 FFF FFF FFF FFF"},
        {"\xE0", 0, 0, "000 FFF FFF FFF FFF"},
        {"\x01", 0, 0, "000 000 FF0 FF0 FF0"},     // control glyphs: small block
        {"\x1c", 0, 0, "000 000 FF0 FF0 FF0"},
        {"=", 0, 0, "000 000 FFF 000 000"},        // bars
        {"\xC4", 0, 0, "000 000 FFF 000 000"},
        {"\xBA", 0, 0, "0F0 0F0 0F0 0F0 0F0"},     // box drawing: middle column
        {"\xB0", 0, 0, "0F0 000 F0F 000 0F0"},
        {"\xB2", 0, 0, "F0F FFF 0F0 FFF F0F"},
        {"\xDB", 0, 0, "FFF FFF FFF FFF FFF"},
        {"\xDD", 0, 0, "F00 F00 F00 F00 F00"},
        {"\xDE", 0, 0, "0FF 0FF 0FF 0FF 0FF"},
        {"\xDF", 0, 0, "FFF FFF 000 000 000"},
        {"\xFA", 0, 0, "000 000 0F0 000 000"},
        {"\xFE", 0, 0, "000 FF0 FF0 FF0 000"},
        {"\tX", 0, 0, "000 000 000 000 000"},      // TAB without ESC: a space
        {"\tX" + E + "[m", 0, 0, "000 000 FF0 FF0 FF0"},
        {E + "[36m\t", 0, 0, "000 000 330 330 330"},
        {E + "[44m ", 0, 0, "111 111 111 111 111"},
        {E + "[5m\xDB", 0, 0, "FFF FFF FFF FFF FFF"},  // no blink, no colour change
        {E + "[1;5;33;44m\xB1", 0, 0, "1E1 E1E 1E1 E1E 1E1"},
        {E + "[1;31;42m\xB0", 0, 0, "2C2 222 C2C 222 2C2"},
        {E + "[0m\xDB", 0, 0, "777 777 777 777 777"},
        {"ab\r\n\r\nc", 2, 0, "000 000 FFF FFF FFF"},
        {E + "[2;80H\xDB", 1, 79, "FFF FFF FFF FFF FFF"},
    };
    // The bytes are streamed into a failing check so the case that broke can be seen.
    for (const auto& c : cases) {
        auto r = vtest::raster640(c.bytes);
        EXPECT_EQ(r.cell(c.row, c.col), c.cell) << c.bytes;
    }
}

// lastrow is the last row the text reached, so here the grid runs from row 0 to row 374. In the
// wrap case, 79 letters and an A fill row 374, and the X that would wrap is never read, so lastrow
// stays 374. Without any LF, 80 letters fill row 0 and the A wraps onto row 1.
TEST(Raster640, RowLimits) {
    const std::string lf374 = repeat("\n", 374);
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t lastrow;
        uint32_t row, col;
        const char* cell;
    } cases[] = {
        {"400 lines end at the LF on row 374", repeat("A\r\n", 400), 374, 374, 0, "000 FFF FFF FFF FFF"},
        {"the wrap on row 374 ends reading", lf374 + repeat("a", 79) + "AX", 374, 374, 79, "000 FFF FFF FFF FFF"},
        {"down 375 does nothing", E + "[375BA", 0, 0, 0, "000 FFF FFF FFF FFF"},
        {"down 374 reaches the last row", E + "[374BA", 374, 374, 0, "000 FFF FFF FFF FFF"},
        {"position past the grid stops at row 374", E + "[999;999HA", 374, 374, 79, "000 FFF FFF FFF FFF"},
        {"no LF at all", repeat("a", 80) + "A", 1, 1, 0, "000 FFF FFF FFF FFF"},
    };
    // Both the row reached and a cell on it are checked, so a case fails if the text stops short
    // or if it draws past the limit.
    for (const auto& c : cases) {
        auto r = vtest::raster640(c.bytes);
        EXPECT_EQ(r.lastrow, c.lastrow) << c.what;
        EXPECT_EQ(r.cell(c.row, c.col), c.cell) << c.what;
    }
}

// cleared counts the zero pixels from the start of pix, up to the first drawn pixel or the end of
// pix. Each LF adds 1200 of them on top of 39600, which is 33 × 1200, and the total caps at
// 450000. For example, 341 LFs give (341 + 33) × 1200 = 448800, while 342 give 375 × 1200 =
// 450000.
TEST(Raster640, ClearsThirtyThreeRowsMoreThanTheLineEnds) {
    struct Case {
        std::string bytes;
        uint32_t cleared;
    } cases[] = {
        {"", 39600},
        {"        ", 39600},
        {repeat("\n", 10), 51600},
        {E + "[m" + repeat("\n", 10), 51600},
        {repeat("\n", 341), 448800},
        {repeat("\n", 342), 450000},
        {repeat("\n", 900), 450000},
    };
    // Spaces and an ESC sequence draw nothing, so they leave the count equal to that of the same
    // LFs alone.
    for (const auto& c : cases) {
        auto r = vtest::raster640(c.bytes);
        uint32_t n = 0;
        while (n < r.pix.size() && r.pix[n] == 0) ++n;
        EXPECT_EQ(n, c.cleared) << c.bytes.size();
    }
}

}  // namespace
