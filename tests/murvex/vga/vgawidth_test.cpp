// The VGA views' rasters at other widths than 80 columns: how many text rows
// each width keeps, that no load of any width writes past the block or
// leaves what the view shows below the last row unwritten, and a picture of
// another format drawn by the same cell patterns in its own colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "murvex/formats/picture.h"
#include "murvex/picture_fixture.h"
#include "murvex/vga/views.h"

namespace {

using vtest::E;
using vtest::repeat;

struct View {
    const char* name;
    const murvex::VgaView& view;
    int cellwidth, cellheight;
};
const View v320 = {"vga320", murvex::vga320, 2, 3};
const View v640 = {"vga640", murvex::vga640, 3, 5};

// A raster's block and guard bytes after it, all holding a value no pattern
// draws; and its cells read back as the layout says they lie.
struct Guarded {
    static constexpr uint32_t guard = 4096;
    const murvex::VgaRaster r;
    int width, height;
    std::vector<uint8_t> pix;

    Guarded(const View& v, uint32_t columns)
        : r(murvex::rasterwidth(v.view.raster, columns)),
          width(v.cellwidth),
          height(v.cellheight),
          pix(r.bytes + guard, vtest::filler) {}

    bool guardkept() const {
        for (uint32_t i = r.bytes; i < pix.size(); ++i)
            if (pix[i] != vtest::filler) return false;
        return true;
    }
    // The first byte at or after `from` and before `to` that is no colour,
    // or `to`.
    uint32_t firstnocolour(uint32_t from, uint32_t to) const {
        for (uint32_t i = from; i < to; ++i)
            if (pix[i] > 15) return i;
        return to;
    }
    std::string cell(uint32_t row, uint32_t col) const {
        const uint32_t linebytes = r.columns * static_cast<uint32_t>(width);
        std::string s;
        for (int j = 0; j < height; ++j) {
            if (j) s += ' ';
            for (int i = 0; i < width; ++i) {
                const uint8_t v = pix[row * linebytes * static_cast<uint32_t>(height) +
                                      static_cast<uint32_t>(j) * linebytes + col * width + i];
                s += v < 16 ? "0123456789ABCDEF"[v] : '?';
            }
        }
        return s;
    }
};

// A picture of another format: every cell the same.
murvex::Picture uniform(uint32_t width, uint32_t height, uint8_t ch, uint8_t attr) {
    murvex::Picture p;
    p.format = murvex::Format::bin;
    p.width = width;
    p.height = height;
    for (uint32_t i = 0; i < width * height; ++i) {
        p.cells.push_back(ch);
        p.cells.push_back(attr);
    }
    return p;
}

// The rows each width keeps, worked out by hand from the block's 450,000
// bytes, the cell sizes and what each view shows below the last row.
struct WidthCase {
    const View& view;
    uint32_t columns;
    uint32_t rows, lfstop, wholefrom;
};

// clang-format off
const WidthCase widths[] = {
    // 80 columns and fewer: the 80-column rows of today.
    {v320, 80, 376, 374, 375}, {v320, 1, 376, 374, 375}, {v320, 40, 376, 374, 375},
    // 160 columns of 960 bytes a row still hold 376 rows and a screen below;
    // from 170 the screen's 200 lines below the last row take one.
    {v320, 160, 376, 374, 375}, {v320, 169, 376, 374, 375}, {v320, 170, 375, 373, 374},
    // 255: rows of 1,530 bytes with 200 lines of 510 bytes below the last.
    {v320, 255, 228, 226, 227},
    {v640, 80, 375, 374, 342}, {v640, 1, 375, 374, 342},
    {v640, 160, 187, 186, 154},  // rows of 2,400 bytes
    {v640, 213, 140, 139, 107},  // the widest the screen shows whole
    {v640, 255, 117, 116, 84},
    // A width outside is taken as the nearest inside.
    {v640, 0, 375, 374, 342}, {v640, 1000, 117, 116, 84},
};
// clang-format on

TEST(VgaRasterWidth, WiderRastersKeepFewerRowsWithinTheBlock) {
    for (const auto& c : widths) {
        const murvex::VgaRaster r = murvex::rasterwidth(c.view.view.raster, c.columns);
        SCOPED_TRACE(std::string(c.view.name) + " at " + std::to_string(c.columns));
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_EQ(r.lfstop, c.lfstop);
        EXPECT_EQ(r.clear.wholefrom, c.wholefrom);
        EXPECT_EQ(r.bytes, 450000u);
        EXPECT_TRUE(murvex::fits(r));
    }
}

// Every width from 1 to 255, with pictures taller than the raster, of
// another format and ANSI: nothing written past the block, the picture
// stops on the last row, and every byte the view can show from the last row
// on is a colour.
TEST(VgaRasterWidth, NoWidthWritesPastTheBlock) {
    for (const View* v : {&v320, &v640}) {
        for (uint32_t columns = 1; columns <= 255; ++columns) {
            SCOPED_TRACE(std::string(v->name) + " at " + std::to_string(columns));
            Guarded cells(*v, columns);
            const uint32_t rows = cells.r.rows;
            const std::string solid = v == &v320 ? "FF FF FF" : "FFF FFF FFF FFF FFF";
            EXPECT_EQ(murvex::drawpicture(cells.r, uniform(columns, rows + 40, 0xDB, 0x0F),
                                          cells.pix.data()),
                      rows - 1);
            EXPECT_TRUE(cells.guardkept());
            EXPECT_EQ(cells.firstnocolour(0, cells.r.bytes), cells.r.bytes);
            EXPECT_EQ(cells.cell(rows - 1, columns - 1), solid);

            // Wraps run down to the last row; a move far past the grid and
            // more cells; a move down past it.
            for (const std::string& bytes :
                 {repeat("\xDB", static_cast<int>(columns * (rows + 10))),
                  E + "[999;999H" + repeat("\xDB", 300),
                  E + "[" + std::to_string(rows - 2) + "B" + E + "[50B" + repeat("\xDB\n", 40)}) {
                Guarded ansi(*v, columns);
                vtest::PictureFile file(bytes);
                const uint32_t last =
                    murvex::rasterize(ansi.r, file.path().c_str(), ansi.pix.data());
                EXPECT_LT(last, rows);
                EXPECT_TRUE(ansi.guardkept());
                const uint32_t shown =
                    std::min<uint32_t>(ansi.r.bytes, last * ansi.r.rowbytes() + ansi.r.showbytes());
                EXPECT_EQ(ansi.firstnocolour(0, shown), shown);
                if (::testing::Test::HasFailure()) return;
            }
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// A picture's cells by the patterns: without iCE colours bit 7 is dropped,
// with them it is the bright background; 24-bit colours by the nearest of
// the sixteen; only the rows its cells fill.
TEST(VgaRasterWidth, PicturesOfOtherFormatsDrawnByThePatterns) {
    for (const View* v : {&v320, &v640}) {
        SCOPED_TRACE(v->name);
        const bool is320 = v == &v320;
        murvex::Picture p = uniform(4, 2, 0xDF, 0xC9);  // upper half, 9 on bright red
        p.cells[2] = 'A';
        Guarded plain(*v, 4);
        EXPECT_EQ(murvex::drawpicture(plain.r, p, plain.pix.data()), 1u);
        EXPECT_EQ(plain.cell(1, 3), is320 ? "99 44 44" : "999 999 444 444 444");
        EXPECT_EQ(plain.cell(0, 1), is320 ? "44 99 99" : "444 999 999 999 999");

        p.ice = true;
        Guarded ice(*v, 4);
        murvex::drawpicture(ice.r, p, ice.pix.data());
        EXPECT_EQ(ice.cell(1, 3), is320 ? "99 CC CC" : "999 999 CCC CCC CCC");

        // Its own colours: near-white on a dark cyan, whatever the attribute.
        p.colours.assign(p.cells.size(), 0x00A0B0);
        for (std::size_t i = 0; i < p.colours.size(); i += 2) p.colours[i] = 0xF0F0E0;
        Guarded rgb(*v, 4);
        murvex::drawpicture(rgb.r, p, rgb.pix.data());
        EXPECT_EQ(rgb.cell(0, 0), is320 ? "FF 33 33" : "FFF FFF 333 333 333");

        // A height the cells do not fill.
        murvex::Picture shortof = uniform(3, 2, 0xDB, 0x0E);
        shortof.height = 1000;
        Guarded cut(*v, 3);
        EXPECT_EQ(murvex::drawpicture(cut.r, shortof, cut.pix.data()), 1u);
        EXPECT_EQ(cut.cell(2, 0), is320 ? "00 00 00" : "000 000 000 000 000");
    }
}

}  // namespace
