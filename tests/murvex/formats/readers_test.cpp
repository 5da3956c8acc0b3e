// Each format's reader on files the tests' own writers make, checked cell by
// cell: the layouts, the runs, the fonts and palettes, and headers whose
// lengths lie.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "murvex/formats/readfile.h"
#include "support/format_writers.h"

namespace {

using murvex::Format;
using murvex::Picture;
using murvex::RecordHints;

struct Read {
    std::string why;
    Picture p;
};

Read read(Format f, const std::string& bytes, RecordHints h = {}) {
    Read r;
    r.why = murvex::readformat(f, bytes, h, r.p);
    return r;
}

using P = std::pair<int, int>;

P cell(const Picture& p, uint32_t row, uint32_t col) {
    const std::size_t at = (std::size_t{row} * p.width + col) * 2;
    return {p.cells.at(at), p.cells.at(at + 1)};
}

using Cells = std::vector<std::pair<int, int>>;
// The picture's cells, row after row.
Cells all(const Picture& p) {
    Cells out;
    for (std::size_t i = 0; i + 1 < p.cells.size(); i += 2)
        out.push_back({p.cells[i], p.cells[i + 1]});
    return out;
}

TEST(FormatReaders, BinIs160ColumnsUnlessTheRecordSaysOtherwise) {
    std::string data;
    for (int i = 0; i < 170; ++i)
        data += vtest::cells({{static_cast<uint8_t>('A' + i % 26), static_cast<uint8_t>(i)}});
    const Read plain = read(Format::bin, data);
    ASSERT_EQ(plain.why, "");
    EXPECT_EQ(plain.p.width, 160u);
    EXPECT_EQ(plain.p.height, 2u);
    EXPECT_EQ(cell(plain.p, 1, 9), P('A' + 169 % 26, 169));
    EXPECT_EQ(cell(plain.p, 1, 10), P(0, 0));  // past the data: black
    EXPECT_FALSE(plain.p.ice);

    const Read sized = read(Format::bin, data, {40, true});
    EXPECT_EQ(sized.p.width, 40u);
    EXPECT_EQ(sized.p.height, 5u);
    EXPECT_EQ(cell(sized.p, 1, 0), P('A' + 40 % 26, 40));
    EXPECT_TRUE(sized.p.ice);
    EXPECT_NE(read(Format::bin, "x").why, "");  // not one whole cell
}

TEST(FormatReaders, XBinStoredCellsWithPaletteAndFont) {
    vtest::XBinFile x;
    x.width = 3;
    x.height = 2;
    x.fontheight = 8;
    x.flags = 1 | 2 | 8;
    x.palette = vtest::ramp_palette();
    x.font = vtest::numbered_font(256, 8);
    x.data = vtest::cells({{'a', 1}, {'b', 2}, {'c', 3}, {'d', 0x84}});  // two cells short
    const Read r = read(Format::xbin, x.bytes());
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(all(r.p), (Cells{{'a', 1}, {'b', 2}, {'c', 3}, {'d', 0x84}, {0, 0}, {0, 0}}));
    EXPECT_TRUE(r.p.ice);
    ASSERT_EQ(r.p.palette.size(), 16u);
    // (5, 10, 58) in 6 bits: each level stretched to 8 as the DAC shows it.
    EXPECT_EQ(r.p.palette[5], 0x1428EBu);
    EXPECT_EQ(r.p.fontheight, 8);
    EXPECT_EQ(std::string(r.p.font.begin(), r.p.font.end()), x.font);
}

// The four kinds of run, each going on past the end of a row.
TEST(FormatReaders, XBinRunsCrossRowEnds) {
    vtest::XBinFile x;
    x.width = 3;
    x.height = 4;
    x.flags = 4;
    x.data = vtest::xbin_run(0, 2) + vtest::cells({{'a', 1}, {'b', 2}}) +  // stored
             vtest::xbin_run(1, 3) + "c" + "\x03\x04\x05" +                // one character
             vtest::xbin_run(2, 3) + "\x06" + "def" +                      // one attribute
             vtest::xbin_run(3, 4) + "g\x07";                              // one cell
    const Read r = read(Format::xbin, x.bytes());
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(all(r.p), (Cells{{'a', 1},
                               {'b', 2},
                               {'c', 3},
                               {'c', 4},
                               {'c', 5},
                               {'d', 6},
                               {'e', 6},
                               {'f', 6},
                               {'g', 7},
                               {'g', 7},
                               {'g', 7},
                               {'g', 7}}));
}

// A run past the picture's last cell, and one cut short by the file's end,
// write nothing outside the picture.
TEST(FormatReaders, XBinRunsStopAtThePictureAndTheData) {
    vtest::XBinFile x;
    x.width = 2;
    x.height = 1;
    x.flags = 4;
    x.data = vtest::xbin_run(3, 64) + "z\x01";
    Read r = read(Format::xbin, x.bytes());
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(all(r.p), (Cells{{'z', 1}, {'z', 1}}));

    x.height = 2;
    x.data = vtest::xbin_run(0, 3) + vtest::cells({{'a', 1}, {'b', 2}}) + "c";
    r = read(Format::xbin, x.bytes());
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(all(r.p), (Cells{{'a', 1}, {'b', 2}, {0, 0}, {0, 0}}));
}

TEST(FormatReaders, XBin512CharacterFont) {
    vtest::XBinFile x;
    x.width = 2;
    x.height = 1;
    x.fontheight = 4;
    x.flags = 2 | 16;
    x.font = vtest::numbered_font(512, 4);
    x.data = vtest::cells({{'A', 0x07}, {'A', 0x0F}});
    const Read r = read(Format::xbin, x.bytes());
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.p.font.size(), 512u * 4);
    EXPECT_EQ(r.p.fontheight, 4);
}

// Headers that claim more than the file holds, or what cannot be drawn.
TEST(FormatReaders, XBinHeadersThatLieAreRefused) {
    const auto with = [](auto change) {
        vtest::XBinFile x;
        x.flags = 1 | 2;
        x.palette = vtest::ramp_palette();
        x.font = vtest::numbered_font(256, 16);
        x.data = std::string(16, 'x');
        change(x);
        return read(Format::xbin, x.bytes()).why;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"palette cut",
         with([](vtest::XBinFile& x) { x.palette.resize(47), x.font.clear(), x.data.clear(); })},
        {"font cut", with([](vtest::XBinFile& x) { x.font.resize(256 * 16 - 1), x.data.clear(); })},
        {"512 font cut", with([](vtest::XBinFile& x) { x.flags |= 16; })},
        {"512 without a font", with([](vtest::XBinFile& x) { x.flags = 16; })},
        {"font 0 lines", with([](vtest::XBinFile& x) { x.fontheight = 0; })},
        {"font 33 lines", with([](vtest::XBinFile& x) { x.fontheight = 33; })},
        {"width 0", with([](vtest::XBinFile& x) { x.width = 0; })},
        {"height 0", with([](vtest::XBinFile& x) { x.height = 0; })},
        {"too many cells", with([](vtest::XBinFile& x) { x.width = 65535, x.height = 33; })},
        {"unknown flags", with([](vtest::XBinFile& x) { x.flags |= 0x20; })},
    };
    for (const auto& [what, why] : cases) EXPECT_NE(why, "") << what;
    EXPECT_NE(read(Format::xbin, "XBIN\x1a\x01").why, "");
    EXPECT_EQ(with([](vtest::XBinFile&) {}), "");
    // Hundreds of columns are read; the most cells are said when passed.
    EXPECT_EQ(with([](vtest::XBinFile& x) {
                  x.width = 420, x.height = 1, x.data = std::string(840, 'x');
              }),
              "");
    EXPECT_EQ(with([](vtest::XBinFile& x) { x.width = 65535, x.height = 33; }),
              "its header gives 65535x33 cells, 2162655: at most 2097152");
}

TEST(FormatReaders, ArtworxTakesTheTextColoursFromItsPalette) {
    std::string palette;
    for (int i = 0; i < 64; ++i)
        palette += std::string{static_cast<char>(i), 0, static_cast<char>(63 - i)};
    const std::string font = vtest::numbered_font(256, 16);
    std::string data;
    for (int i = 0; i < 81; ++i) data += vtest::cells({{static_cast<uint8_t>(i), 0x1F}});
    const Read r = read(Format::adf, vtest::adf_file(palette, font, data));
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.p.width, 80u);
    EXPECT_EQ(r.p.height, 2u);
    EXPECT_EQ(cell(r.p, 1, 0), P(80, 0x1F));
    ASSERT_EQ(r.p.palette.size(), 16u);
    // Brown is the 64's entry 20, the bright colours 56 to 63.
    EXPECT_EQ(r.p.palette[6],
              murvex::daccolour(reinterpret_cast<const uint8_t*>(palette.data()) + 60));
    EXPECT_EQ(r.p.palette[8],
              murvex::daccolour(reinterpret_cast<const uint8_t*>(palette.data()) + 168));
    EXPECT_EQ(r.p.palette[15],
              murvex::daccolour(reinterpret_cast<const uint8_t*>(palette.data()) + 189));
    EXPECT_EQ(std::string(r.p.font.begin(), r.p.font.end()), font);
    EXPECT_NE(read(Format::adf, vtest::adf_file(palette, font.substr(1), "")).why, "");
}

// A window 40 columns wide, runs among stored cells, and the font and
// palette found at the file's end.
TEST(FormatReaders, IceDrawWindowNarrowerThan80) {
    const std::string font = vtest::numbered_font(256, 16), palette = vtest::ramp_palette();
    const std::string data =
        vtest::cells({{'a', 1}}) + vtest::idf_run(40, 'b', 0x92) + vtest::cells({{'c', 3}});
    const Read r = read(Format::idf, vtest::idf_file(0, 0, 39, 1, data, font, palette));
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.p.width, 40u);
    EXPECT_EQ(r.p.height, 2u);
    EXPECT_EQ(cell(r.p, 0, 0), P('a', 1));
    EXPECT_EQ(cell(r.p, 0, 39), P('b', 0x92));
    EXPECT_EQ(cell(r.p, 1, 0), P('b', 0x92));
    EXPECT_EQ(cell(r.p, 1, 1), P('c', 3));
    EXPECT_EQ(cell(r.p, 1, 2), P(0, 0));
    EXPECT_TRUE(r.p.ice);
    EXPECT_EQ(std::string(r.p.font.begin(), r.p.font.end()), font);
    ASSERT_EQ(r.p.palette.size(), 16u);
    EXPECT_EQ(r.p.palette[1], 0x0408FBu);

    // Too short for its font and palette; a window that ends before it starts.
    EXPECT_NE(read(Format::idf, vtest::idf_file(0, 0, 79, 0, "", font, palette.substr(1))).why, "");
    EXPECT_NE(read(Format::idf, vtest::idf_file(5, 0, 4, 0, data, font, palette)).why, "");
    // A run that would make more cells than a picture may have stops there.
    std::string huge = vtest::cells({{'a', 7}});
    for (int i = 0; i < 40; ++i) huge += vtest::idf_run(65535, 'x', 7);
    const Read big = read(Format::idf, vtest::idf_file(0, 0, 79, 0, huge, font, palette));
    ASSERT_EQ(big.why, "");
    EXPECT_LE(uint64_t{big.p.height} * big.p.width, murvex::picturecellmax);
    EXPECT_EQ(big.p.cells.size(), std::size_t{big.p.height} * big.p.width * 2);
}

TEST(FormatReaders, TundraDrawsIn24BitColours) {
    using namespace vtest;
    const std::string bytes = tundra_header() + "a" + tundra_colour(2, 'b', 0x123456) +
                              tundra_colour(4, 'c', 0xABCDEF) + tundra_move(2, 3) +
                              tundra_colour(6, 'd', 0xFF0000, 0x0000FF) + "e" + tundra_move(0, 1) +
                              "\x01\x00";  // a move cut short
    const Read r = read(Format::tundra, bytes, {5, {}});
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.p.width, 5u);
    EXPECT_EQ(r.p.height, 3u);
    const auto colours = [&](uint32_t row, uint32_t col) {
        const std::size_t at = (row * 5 + col) * 2;
        return std::make_pair(r.p.colours.at(at), r.p.colours.at(at + 1));
    };
    EXPECT_EQ(cell(r.p, 0, 0).first, 'a');
    EXPECT_EQ(colours(0, 0), std::make_pair(0xAAAAAAu, 0u));
    EXPECT_EQ(colours(0, 1), std::make_pair(0x123456u, 0u));
    EXPECT_EQ(colours(0, 2), std::make_pair(0x123456u, 0xABCDEFu));
    EXPECT_EQ(cell(r.p, 2, 3).first, 'd');
    EXPECT_EQ(colours(2, 3), std::make_pair(0xFF0000u, 0x0000FFu));
    EXPECT_EQ(cell(r.p, 2, 4).first, 'e');
    // The nearest VGA colours stand in the attribute: red on blue.
    EXPECT_EQ(cell(r.p, 2, 3).second, 0x14);
    EXPECT_NE(read(Format::tundra, "TUNDRA24").why, "");
    // A move far below the picture draws nothing.
    const Read far = read(Format::tundra, tundra_header() + tundra_move(0xFFFFFFFF, 0) + "x");
    EXPECT_EQ(far.p.height, 0u);
}

TEST(FormatReaders, PCBoardColourCodes) {
    const Read r = read(Format::pcboard,
                        "junk@CLS@@X1Fab@X0c\r\nc@POS:10@d@x2Zq@POS:999@e\x1a"
                        "after");
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.p.height, 2u);
    EXPECT_EQ(cell(r.p, 0, 0), P('a', 0x1F));
    EXPECT_EQ(cell(r.p, 0, 1), P('b', 0x1F));
    EXPECT_EQ(cell(r.p, 1, 0), P('c', 0x0C));
    EXPECT_EQ(cell(r.p, 1, 9), P('d', 0x0C));
    // Not a colour code: drawn as it stands.
    EXPECT_EQ(cell(r.p, 1, 10), P('@', 0x0C));
    EXPECT_EQ(cell(r.p, 1, 14), P('q', 0x0C));
    EXPECT_EQ(cell(r.p, 1, 79), P('e', 0x0C));
}

TEST(FormatReaders, AvatarCodes) {
    const std::string bytes =
        "x\x0c"          // cleared: the x is gone, cyan
        "a\x16\x01\x9e"  // attribute, its blink bit dropped
        "b\x16\x02"      // blinking
        "c\x19-\x03"     // three dashes
        "\x16\x08\x03\x05"
        "d"  // row 3, column 5
        "\x16\x03\x16\x05"
        "e"  // up, left
        "\x16\x04\x16\x06"
        "f"  // down, right
        "\x16\x08\x02\x06"
        "\x16\x07";  // row 2 cleared from column 6
    const Read r = read(Format::avatar, bytes);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(cell(r.p, 0, 0), P('a', 3));
    EXPECT_EQ(cell(r.p, 0, 1), P('b', 0x1E));
    EXPECT_EQ(cell(r.p, 0, 2), P('c', 0x9E));
    EXPECT_EQ(cell(r.p, 0, 5), P('-', 0x9E));
    EXPECT_EQ(cell(r.p, 0, 6), P(' ', 7));
    EXPECT_EQ(cell(r.p, 2, 4), P('d', 0x9E));
    EXPECT_EQ(cell(r.p, 1, 4), P('e', 0x9E));
    EXPECT_EQ(cell(r.p, 2, 6), P('f', 0x9E));
    EXPECT_EQ(r.p.height, 3u);
    for (uint32_t c = 0; c < 80; ++c) EXPECT_EQ(cell(r.p, 1, c).first, c == 4 ? 'e' : ' ');
}

}  // namespace
