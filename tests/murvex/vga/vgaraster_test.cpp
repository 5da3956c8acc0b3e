// The two VGA views' rasters, each tried by its own table rows: the cell
// patterns in the picture's colours, the row limits and how much a load
// clears; then what both share: the codes never drawn and a file that cannot
// be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "murvex/convert/vgapicture.h"
#include "murvex/picture_fixture.h"

namespace {

using vtest::E;
using vtest::repeat;

// A raster as the tests know it: its view, its layout written out here, and
// a code without a pattern tried on a cleared cell in a background colour,
// with the character after it.
struct Raster {
    const vtest::VgaViewer& outside;
    const murvex::VgaView& view;
    vtest::RasterPicture (*load)(const std::string& bytes);
    uint32_t rows, rowbytes, showbelow;  // what a view can show below the last row
    std::string blankcolour;
    char blanknext;
    const char* blanknextcell;
};

const Raster r320 = {
    vtest::viewer320, murvex::vga320, vtest::raster320, 376, 480, 64000, E + "[44m", 'a',
    "11 11 FF"};
const Raster r640 = {
    vtest::viewer640,     murvex::vga640, vtest::raster640, 375, 1200, 1200, E + "[42m", ' ',
    "222 222 222 222 222"};

std::string name(const ::testing::TestParamInfo<const Raster*>& info) {
    return info.param->outside.name;
}
void PrintTo(const Raster* r, std::ostream* os) { *os << r->outside.name; }

class VgaRaster : public ::testing::TestWithParam<const Raster*> {
protected:
    const Raster& r = *GetParam();
    bool mine(const Raster& of) const { return &of == &r; }
};

// The same picture in both rasters, pixel colours top line first; null where
// a raster has no case.
struct CellCase {
    std::string bytes;
    uint32_t row, col;
    const char* in320;
    const char* in640;
};

// clang-format off
const CellCase cells[] = {
    // Lower case: the bottom line; the lower three lines.
    {"a", 0, 0, "00 00 FF", "000 000 FFF FFF FFF"},
    {"\xAE", 0, 0, "00 00 FF", nullptr},
    // Capitals, digits, Greek: the lower two lines; the lower four.
    {"A", 0, 0, "00 FF FF", "000 FFF FFF FFF FFF"},
    {"1", 0, 0, "00 FF FF", nullptr},
    {"9", 0, 0, nullptr, "000 FFF FFF FFF FFF"},
    {"\xE0", 0, 0, nullptr, "000 FFF FFF FFF FFF"},
    {"\xF8", 0, 0, "00 FF FF", nullptr},
    {"\xDC", 0, 0, "00 FF FF", "000 000 FFF FFF FFF"},  // lower half block
    // Punctuation: a short stroke; with the lower case.
    {"!", 0, 0, "00 F0 F0", "000 000 FFF FFF FFF"},
    // Control glyphs: the short stroke; a small block.
    {"\x01", 0, 0, "00 F0 F0", "000 000 FF0 FF0 FF0"},
    {"\x1c", 0, 0, nullptr, "000 000 FF0 FF0 FF0"},
    {"\x1f", 0, 0, "00 F0 F0", nullptr},
    // Bars.
    {"-", 0, 0, "00 FF 00", nullptr},
    {"=", 0, 0, nullptr, "000 000 FFF 000 000"},
    {"\xC4", 0, 0, nullptr, "000 000 FFF 000 000"},
    {"\xCD", 0, 0, "00 FF 00", nullptr},
    {"\x16", 0, 0, "00 FF 00", nullptr},
    // Box drawing: the left column; the middle one.
    {"\xB3", 0, 0, "F0 F0 F0", nullptr},
    {"\xBA", 0, 0, nullptr, "0F0 0F0 0F0 0F0 0F0"},
    {"\xDA", 0, 0, "F0 F0 F0", nullptr},
    {"\xDD", 0, 0, "F0 F0 F0", "F00 F00 F00 F00 F00"},  // left half block
    // Blocks, shades and dots.
    {"\xDB", 0, 0, "FF FF FF", "FFF FFF FFF FFF FFF"},
    {"\xDE", 0, 0, "0F 0F 0F", "0FF 0FF 0FF 0FF 0FF"},
    {"\xDF", 0, 0, "FF 00 00", "FFF FFF 000 000 000"},
    {"\xB0", 0, 0, nullptr, "0F0 000 F0F 000 0F0"},
    {"\xB1", 0, 0, "F0 0F F0", nullptr},
    {"\xB2", 0, 0, "0F FF F0", "F0F FFF 0F0 FFF F0F"},
    {"\xFE", 0, 0, "00 F0 00", "000 FF0 FF0 FF0 000"},
    {"\xF9", 0, 0, "00 F0 00", nullptr},
    {"\xFA", 0, 0, nullptr, "000 000 0F0 000 000"},
    // TAB without ESC: a space; with any ESC it has its own pattern.
    {"\tX", 0, 0, "00 00 00", "000 000 000 000 000"},
    {"a\tX", 0, 1, "00 00 00", nullptr},
    {"\tX" + E + "[m", 0, 0, "00 F0 F0", "000 000 FF0 FF0 FF0"},
    {E + "[32m\t", 0, 0, "00 20 20", nullptr},
    {E + "[36m\t", 0, 0, nullptr, "000 000 330 330 330"},
    {E + "[1;31;42m\xB0", 0, 0, "C2 22 2C", "2C2 222 C2C 222 2C2"},  // the light shade
    {E + "[44m ", 0, 0, "11 11 11", "111 111 111 111 111"},  // a space paints the background
    {E + "[5m\xDB", 0, 0, "FF FF FF", "FFF FFF FFF FFF FFF"},  // no blink, no colour change
    {E + "[1;5;33;44m\xB1", 0, 0, "E1 1E E1", "1E1 E1E 1E1 E1E 1E1"},
    {E + "[0m\xDB", 0, 0, "77 77 77", "777 777 777 777 777"},
    {E + "[5;46m\xDF", 0, 0, "FF 33 33", nullptr},
    {"ab\r\nc", 1, 0, "00 00 FF", nullptr},
    {"ab\r\n\r\nc", 2, 0, nullptr, "000 000 FFF FFF FFF"},
    {E + "[3;4Ha", 2, 3, "00 00 FF", nullptr},
    {E + "[2;80H\xDB", 1, 79, nullptr, "FFF FFF FFF FFF FFF"},
};
// clang-format on

TEST_P(VgaRaster, CellsDrawnInTheirPatternAndColours) {
    for (const auto& c : cells) {
        const char* want = mine(r320) ? c.in320 : c.in640;
        if (!want) continue;
        EXPECT_EQ(r.load(c.bytes).cell(c.row, c.col), want) << c.bytes;
    }
}

const std::string lf374 = repeat("\n", 374);

struct LimitCase {
    const Raster& raster;
    const char* what;
    std::string bytes;
    uint32_t lastrow;
    uint32_t row, col;  // a cell to look at
    const char* cell;
};

// clang-format off
const LimitCase limits[] = {
    {r320, "400 lines end at the LF on row 374", repeat("a\r\n", 400), 374, 374, 0, "00 00 FF"},
    {r320, "the LF on row 374 ends reading", lf374 + "\nA", 374, 375, 0, "00 00 00"},
    {r320, "the wrap on row 374 reaches row 375", lf374 + repeat("a", 80) + "A", 375, 375, 0, "00 FF FF"},
    {r320, "the wrap on row 375 ends reading", lf374 + repeat("a", 160) + "A", 375, 375, 79, "00 00 FF"},
    {r320, "down 375 does nothing", E + "[375BA", 0, 0, 0, "00 FF FF"},
    {r320, "down 374 reaches the last row", E + "[374BA", 374, 374, 0, "00 FF FF"},
    {r320, "down is bounded by the grid, not the clearing", "\n" + E + "[373BA", 374, 374, 0, "00 FF FF"},
    {r320, "position past the grid stops at row 375", E + "[999;999HA", 375, 375, 79, "00 FF FF"},
    {r320, "no LF at all", repeat("a", 79), 0, 0, 78, "00 00 FF"},
    {r640, "400 lines end at the LF on row 374", repeat("A\r\n", 400), 374, 374, 0, "000 FFF FFF FFF FFF"},
    {r640, "the wrap on row 374 ends reading", lf374 + repeat("a", 79) + "AX", 374, 374, 79, "000 FFF FFF FFF FFF"},
    {r640, "down 375 does nothing", E + "[375BA", 0, 0, 0, "000 FFF FFF FFF FFF"},
    {r640, "down 374 reaches the last row", E + "[374BA", 374, 374, 0, "000 FFF FFF FFF FFF"},
    {r640, "position past the grid stops at row 374", E + "[999;999HA", 374, 374, 79, "000 FFF FFF FFF FFF"},
    {r640, "no LF at all", repeat("a", 80) + "A", 1, 1, 0, "000 FFF FFF FFF FFF"},
};

// Pictures that try to draw below the last row.
const std::pair<const Raster&, std::string> below[] = {
    {r320, lf374 + repeat("\xDB", 161)},
    {r320, E + "[999;999H\xDB\xDB\xDB"},
    {r320, E + "[376H\xDB"},
    {r320, E + "[370H" + E + "[10B\xDB"},
};
// clang-format on

TEST_P(VgaRaster, RowLimits) {
    for (const auto& c : limits) {
        if (!mine(c.raster)) continue;
        auto p = r.load(c.bytes);
        EXPECT_EQ(p.lastrow, c.lastrow) << c.what;
        EXPECT_EQ(p.cell(c.row, c.col), c.cell) << c.what;
    }
    // Nothing is drawn below the last row, whatever tries to go there; what a
    // window from the last row shows below it is black.
    for (const auto& [raster, bytes] : below) {
        if (!mine(raster)) continue;
        auto p = r.load(bytes);
        for (uint32_t i = r.rows * r.rowbytes; i < p.lastrow * r.rowbytes + r.showbelow; ++i)
            ASSERT_EQ(p.pix[i], 0) << i << " " << bytes.size();
    }
}

// The 320x200 raster clears a text row per line end and a screen more; the
// 640x480 one 33 rows more than the line ends.
struct ClearCase {
    const Raster& raster;
    std::string bytes;
    uint32_t cleared;
};

// clang-format off
const ClearCase clears[] = {
    {r320, "", 64480},
    {r320, "          ", 64480},  // spaces draw black
    {r320, repeat("\n", 10), 69280},
    {r320, "\n" + E + "[m" + repeat("\n", 9), 69280},  // every LF counts, also after an ESC
    {r320, repeat("\n", 374), 244000},
    {r320, repeat("\n", 375), 450000},
    {r320, repeat("\n", 1000), 450000},
    {r640, "", 39600},
    {r640, "        ", 39600},
    {r640, repeat("\n", 10), 51600},
    {r640, E + "[m" + repeat("\n", 10), 51600},
    {r640, repeat("\n", 341), 448800},
    {r640, repeat("\n", 342), 450000},
    {r640, repeat("\n", 900), 450000},
};
// clang-format on

TEST_P(VgaRaster, ClearsRowsAfterTheLineEnds) {
    for (const auto& c : clears) {
        if (!mine(c.raster)) continue;
        auto p = r.load(c.bytes);
        uint32_t n = 0;
        while (n < p.pix.size() && p.pix[n] == 0) ++n;
        EXPECT_EQ(n, c.cleared) << c.bytes.size();
    }
}

TEST_P(VgaRaster, CodesWithoutPatternLeaveTheCellButMoveOn) {
    for (uint8_t code : {0x00, 0x2F, 0xAF, 0xFB, 0xFC, 0xFD, 0xFF}) {
        // A full block, back to column 0, the code over it, then a space.
        auto over = r.load("\xDB" + E + "[255D" + std::string(1, char(code)) + " ");
        EXPECT_EQ(over.cell(0, 0), r.outside.solid('F')) << int(code);
        EXPECT_EQ(over.cell(0, 1), r.outside.solid('0')) << int(code);
        // On a cleared cell it does not paint the background either.
        auto cleared = r.load(r.blankcolour + std::string(1, char(code)) + r.blanknext);
        EXPECT_EQ(cleared.cell(0, 0), r.outside.solid('0')) << int(code);
        EXPECT_EQ(cleared.cell(0, 1), r.blanknextcell) << int(code);
    }
}

TEST_P(VgaRaster, FileThatCannotBeOpenedEndsTheProgram) {
    vtest::TempDir dir;
    std::filesystem::create_directory(dir.path() / "snap");
    const std::string missing = (dir.path() / "GONE.VRK").string();
    EXPECT_EXIT(
        {
            con::Session::get().settings.snapshots = (dir.path() / "snap").string();
            std::vector<uint8_t> pix(r.view.raster.bytes);
            murvex::rasterize(r.view.raster, missing.c_str(), pix.data());
        },
        ::testing::ExitedWithCode(1), "");
    vtest::RunResult run;
    run.snapshots = dir.path() / "snap";
    EXPECT_EQ(vtest::snapshot(run, "final").text(1, 1, 14), "File not found");
}

INSTANTIATE_TEST_SUITE_P(Both, VgaRaster, ::testing::Values(&r320, &r640), name);

}  // namespace
