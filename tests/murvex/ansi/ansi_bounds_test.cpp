// Inputs that push the cursor out of the grid, and cells the picture never
// writes: the same rules for the text grid and both rasters.
#include <gtest/gtest.h>

#include <functional>

#include "murvex/picture_fixture.h"

namespace {

using vtest::E;
using vtest::repeat;

// Where a target's picture ended, and whether everything a viewer can show
// of it holds a drawn cell or the blank, never what the block held before.
struct Shown {
    uint32_t lastrow;
    bool clean;
};

Shown text(const std::string& bytes) {
    auto t = vtest::rendertext(bytes);
    // Rows up to the last, and at least the first screen.
    uint32_t end = std::max(t.lastrow + 1, 25u) * 160;
    for (uint32_t i = 0; i < end; ++i)
        if (t.grid[i] == vtest::filler) return {t.lastrow, false};
    return {t.lastrow, true};
}

// The converter's grid of another width: the same blanking, in its rows.
Shown wide(const std::string& bytes, uint32_t columns) {
    auto t = vtest::renderwide(bytes, columns);
    uint32_t end = std::min<std::size_t>(std::max(t.lastrow + 1, 25u) * t.rowbytes, t.grid.size());
    for (uint32_t i = 0; i < end; ++i)
        if (t.grid[i] == vtest::filler) return {t.lastrow, false};
    return {t.lastrow, true};
}

Shown pix320shown(const std::string& bytes) {
    auto r = vtest::raster320(bytes);
    // The viewer scrolls down until the last row stands on the top line.
    uint32_t end = r.lastrow * 480 + 64000;
    for (uint32_t i = 0; i < end; ++i)
        if (r.pix[i] == vtest::filler) return {r.lastrow, false};
    return {r.lastrow, true};
}

Shown pix640shown(const std::string& bytes) {
    auto r = vtest::raster640(bytes);
    uint32_t end = (r.lastrow + 1) * 1200;
    for (uint32_t i = 0; i < end; ++i)
        if (r.pix[i] == vtest::filler) return {r.lastrow, false};
    return {r.lastrow, true};
}

TEST(AnsiBounds, CursorOutsideTheGridAndUnwrittenCells) {
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t text, r320, r640;  // lastrow in each target
    } cases[] = {
        {"position far below", E + "[300HX", 299, 299, 299},
        {"position far below and back up", E + "[300H" + E + "[250AX", 49, 49, 49},
        {"position past every grid", E + "[9999;9999HX", 2499, 375, 374},
        {"position with huge numbers", E + "[9999999999;999999HX", 2499, 375, 374},
        {"position with non-digits", E + "[!!;??HX", 2499, 375, 374},
        {"position with a minus sign", E + "[-1;-1HX", 2499, 375, 374},
        {"row past the grid, then down", E + "[3000H" + E + "[5BX", 2499, 375, 374},
        {"save past the grid, restore", E + "[3000;90H" + E + "[s" + E + "[H\n" + E + "[uX", 2499,
         375, 374},
        {"down by a wrapping number", E + "[4294967295BX", 0, 0, 0},
        {"up by a wrapping number", "\n\n" + E + "[4294967295AX", 2, 2, 2},
        {"forward by a wrapping number", E + "[4294967295CX", 0, 0, 0},
        {"forward by 2^32, which counts as 1", E + "[4294967296CX", 0, 0, 0},
        {"back by a wrapping number", "abc" + E + "[4294967295DX", 0, 0, 0},
        {"down to the bound of the rasters", E + "[374BX", 0, 374, 374},
        {"long lines wrap past the line ends", repeat(repeat("a", 160) + "\r\n", 30), 90, 90, 90},
        {"every kind of move at once",
         E + "[200B" + E + "[50;300H" + E + "[s" + E + "[H" + E + "[u" + E + "[79C" + E + "[255D" +
             E + "[500AX",
         49, 49, 49},
    };
    for (const auto& c : cases) {
        Shown t = text(c.bytes), a = pix320shown(c.bytes), b = pix640shown(c.bytes);
        EXPECT_EQ(t.lastrow, c.text) << c.what;
        EXPECT_EQ(a.lastrow, c.r320) << c.what;
        EXPECT_EQ(b.lastrow, c.r640) << c.what;
        EXPECT_TRUE(t.clean) << c.what;
        EXPECT_TRUE(a.clean) << c.what;
        EXPECT_TRUE(b.clean) << c.what;
        for (uint32_t columns : {1u, 160u, 255u}) {
            const Shown w = wide(c.bytes, columns);
            EXPECT_TRUE(w.clean) << c.what << " at " << columns;
            EXPECT_LT(w.lastrow, murvex::textgridshape(columns).rows)
                << c.what << " at " << columns;
        }
    }
}

TEST(AnsiBounds, ClampedPositionsLandOnTheGridsEdge) {
    auto t = vtest::rendertext(E + "[9999;9999HX");
    EXPECT_EQ(t.ch(2499, 79), 'X');
    auto c = vtest::rendertext(E + "[5;!HX");  // a column past 79 is column 79
    EXPECT_EQ(c.ch(4, 79), 'X');
    EXPECT_EQ(vtest::raster320(E + "[9999;9999H\xDB").cell(375, 79), "FF FF FF");
    EXPECT_EQ(vtest::raster640(E + "[9999;9999H\xDB").cell(374, 79), "FFF FFF FFF FFF FFF");
}

TEST(AnsiBounds, BlankingGoesOnInStepWithTheCells) {
    // An area of odd length: the cells beyond still read character 32 on 15.
    auto t = vtest::rendertext(E + "[300HX", 4001);
    for (uint32_t row = 0; row < 324; ++row)
        for (uint32_t col = 0; col < 80; ++col) {
            if (row == 299 && col == 0) continue;
            ASSERT_EQ(t.ch(row, col), ' ') << row << "," << col;
            ASSERT_EQ(t.attr(row, col), 15) << row << "," << col;
        }
    EXPECT_EQ(t.ch(299, 0), 'X');
    // Rows below what a viewer can show are left alone.
    EXPECT_EQ(t.ch(324, 0), vtest::filler);
}

// A target whose rows cannot hold its columns, or that has none, draws
// nothing at all rather than past its rows' ends.
TEST(AnsiBounds, ATargetWhoseColumnsDoNotFitItsRowsIsRefused) {
    vtest::PictureFile pic(repeat("a", 200) + "\r\nb");
    for (uint32_t columns : {161u, 0u}) {
        std::vector<uint8_t> block(2000, vtest::filler);
        murvex::AnsiTarget t = murvex::textgrid(block.data(), 0, murvex::textgridshape(160));
        t.size = 2 * 320;
        t.rows = 2;
        t.lfstop = t.wrapstop = 1;
        t.columns = columns;
        con::File* f = con::fopen(pic.path().c_str(), "rb");
        EXPECT_EQ(murvex::renderansi(f, t, false), 0u) << columns;
        con::fclose(f);
        EXPECT_EQ(block, std::vector<uint8_t>(2000, vtest::filler)) << columns;
    }
}

}  // namespace
