// The converter reading each picture in its own format: the file's palette,
// font and 24-bit colours in the PNG and the terminal, what is no text
// picture refused, and the converter's rules for heights and line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "murvex/convert/converted.h"
#include "murvex/sauce_record.h"
#include "support/format_writers.h"
#ifdef VORK_HAVE_FONT
#include "murvex/convert/commands_fixture.h"
#include "support/png_read.h"
#endif

namespace {

#ifdef VORK_HAVE_FONT
using namespace commands_tests;

std::string readfile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A level of the DAC's six bits as the monitor shows it.
uint32_t dac(uint32_t r, uint32_t g, uint32_t b) {
    auto level = [](uint32_t v) { return v << 2 | v >> 4; };
    return level(r) << 16 | level(g) << 8 | level(b);
}

// An XBin's own palette and 512-character font in the PNG: attribute bit 3
// picks the font's second half, whose glyphs' first line is all dots.
TEST(FormatConvert, XBinDrawsInItsPaletteAndFont) {
    TempDir dir;
    const vtest::XBinFile x = vtest::two_font_xbin();
    dir.write("PIC.XB", x.bytes());
    const auto r = run_murvex(dir, {"--export", "out.png", "PIC.XB"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const vtest::PngImage png = vtest::read_png(readfile(dir.path() / "out.png"));
    const con::Frame& f = png.frame;
    ASSERT_EQ(f.width, 18);
    ASSERT_EQ(f.height, 4);  // the font's height, one row
    const std::vector<uint32_t> rgb = vtest::rgb_pixels(png);
    const uint32_t black = dac(0, 0, 63), grey = dac(7, 14, 56), white = dac(15, 30, 48);
    for (int col = 0; col < 8; ++col) {
        EXPECT_EQ(rgb[col], black) << col;      // 'A' of the first half: line 0 blank
        EXPECT_EQ(rgb[9 + col], white) << col;  // of the second: line 0 full
    }
    // 'A' is 0x41 on the other lines: dots 1 and 7 in the foreground.
    EXPECT_EQ(rgb[18 + 1], grey);
    EXPECT_EQ(rgb[18 + 0], black);

    // A terminal of 24-bit colour is given the palette's colours too.
    const auto cat =
        run_murvex(dir, {"--cat", "PIC.XB"}, {{"VORK_COLORS", "24bit"}, {"LC_ALL", "C.UTF-8"}});
    ASSERT_EQ(cat.exit_code, 0) << cat.err;
    const auto sgr = [](const char* layer, uint32_t c) {
        return std::string(layer) + std::to_string(c >> 16) + ";" + std::to_string(c >> 8 & 0xFF) +
               ";" + std::to_string(c & 0xFF);
    };
    EXPECT_NE(cat.out.find(sgr("38;2;", grey)), std::string::npos) << cat.out;
    EXPECT_NE(cat.out.find(sgr("48;2;", black)), std::string::npos) << cat.out;
}

TEST(FormatConvert, TundraColoursExactInThePngAndA24BitTerminal) {
    TempDir dir;
    dir.write("PIC.TND", vtest::tundra_header() +
                             vtest::tundra_colour(6, '\xdb', 0x123456, 0xABCDEF) +
                             vtest::tundra_colour(6, ' ', 0, 0x010203));
    const auto r = run_murvex(dir, {"--export", "out.png", "PIC.TND"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const vtest::PngImage png = vtest::read_png(readfile(dir.path() / "out.png"));
    const con::Frame& f = png.frame;
    ASSERT_EQ(f.width, 80 * 9);
    ASSERT_EQ(f.height, 16);
    // The full block in its foreground, the blank in its background.
    const std::vector<uint32_t> rgb = vtest::rgb_pixels(png);
    EXPECT_EQ(rgb[f.width * 8 + 3], 0x123456u);
    EXPECT_EQ(rgb[f.width * 8 + 9 + 3], 0x010203u);

    const auto cat =
        run_murvex(dir, {"--cat", "PIC.TND"}, {{"VORK_COLORS", "24bit"}, {"LC_ALL", "C.UTF-8"}});
    ASSERT_EQ(cat.exit_code, 0) << cat.err;
    EXPECT_NE(cat.out.find("38;2;18;52;86"), std::string::npos) << cat.out;
    EXPECT_NE(cat.out.find("48;2;171;205;239"), std::string::npos) << cat.out;
    EXPECT_NE(cat.out.find("48;2;1;2;3"), std::string::npos) << cat.out;
}

TEST(FormatConvert, WhatIsNoTextPictureIsRefused) {
    std::string mod(1100, '\0');
    mod.replace(1080, 4, "M.K.");
    const struct Case {
        std::string bytes, said;
    } cases[] = {
        {"\x89PNG\r\n\x1a\n....", "a PNG image"},
        {"GIF87a....", "a GIF image"},
        {"\xff\xd8\xff\xe0....", "a JPEG image"},
        {"!|1K|#|#|#\r\n", "a RIPscrip file"},
        {std::string("MZ\x10\x00\x02\x00\x00\x00\x04\x00", 10) + std::string(60, '\0'),
         "a program"},
        {mod, "a tracker module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        TempDir dir;
        dir.write("PIC.ANS", c.bytes);
        const std::string told =
            "murvex: PIC.ANS: " + c.said + ", not a text picture; murvex converts text pictures\n";
        const auto e = run_murvex(dir, {"--export", "out.png", "PIC.ANS"});
        EXPECT_EQ(e.exit_code, 2);
        EXPECT_EQ(e.err, told);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.png"));
        const auto v = run_murvex(dir, {"--export", "out.png", "--mode", "320", "PIC.ANS"});
        EXPECT_EQ(v.exit_code, 2);
        const auto cat = run_murvex(dir, {"--cat", "PIC.ANS"});
        EXPECT_EQ(cat.exit_code, 2);
        EXPECT_EQ(cat.err, told);
        EXPECT_EQ(cat.out, "");
    }
}

murvex::Converted converted(const TempDir& dir, const std::string& name,
                            murvex::LfRule lf = murvex::LfRule::byfile, bool sauce = false) {
    murvex::ConvertOptions o;
    o.lf = lf;
    o.sauce = sauce;
    murvex::Converted c;
    std::string why;
    EXPECT_EQ(murvex::loadconverted((dir.path() / name).string(), o, c, why), 0) << why;
    return c;
}

char at(const murvex::Converted& c, uint32_t row, uint32_t col) {
    return static_cast<char>(c.cells.at((std::size_t{row} * c.look.columns + col) * 2));
}

// Unix line ends start a new line; a file with a CR keeps LF a line feed;
// --lf says either way.
TEST(FormatConvert, LineEndsOfAFileWithoutCR) {
    TempDir dir;
    dir.write("UNIX.ANS", "ab\ncd\n");
    dir.write("MIXED.ANS", "ab\ncd\r\n");
    const murvex::Converted unix = converted(dir, "UNIX.ANS");
    EXPECT_EQ(at(unix, 1, 0), 'c');
    EXPECT_EQ(unix.rows, 2u);
    EXPECT_EQ(at(converted(dir, "UNIX.ANS", murvex::LfRule::feed), 1, 2), 'c');
    EXPECT_EQ(at(converted(dir, "MIXED.ANS"), 1, 2), 'c');
    EXPECT_EQ(at(converted(dir, "MIXED.ANS", murvex::LfRule::newline), 1, 0), 'c');
    const auto bad = run_murvex(dir, {"--cat", "--lf", "both", "UNIX.ANS"});
    EXPECT_EQ(bad.exit_code, 2);
}

// Down to the last row drawn on: a final line end starts no row, and
// nothing is padded. Under --sauce a sound record's larger line count pads;
// a smaller one never cuts a drawn row, and without --sauce it is no matter.
TEST(FormatConvert, HeightTheRowsDrawnPaddedByARecordUnderSauce) {
    TempDir dir;
    dir.write("THREE.ANS", "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(converted(dir, "THREE.ANS").rows, 3u);
    vtest::SauceRecord r;
    r.picture = "one\r\ntwo\r\nthree\r\n";
    struct Case {
        uint16_t lines;
        bool sauce;
        uint32_t rows;
    } cases[] = {{2, false, 3}, {2, true, 3}, {25, false, 3}, {25, true, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + (c.sauce ? " --sauce" : ""));
        r.tinfo[1] = c.lines;
        dir.write("SAUCE.ANS", r.bytes());
        const murvex::Converted got = converted(dir, "SAUCE.ANS", murvex::LfRule::byfile, c.sauce);
        EXPECT_EQ(got.rows, c.rows);
        EXPECT_EQ(got.cells.size(), std::size_t{c.rows} * 80 * 2);
    }
    // A record of another version is not believed.
    r.version = "01";
    dir.write("SAUCE.ANS", r.bytes());
    EXPECT_EQ(converted(dir, "SAUCE.ANS", murvex::LfRule::byfile, true).rows, 3u);
    // 25 rows of 16 lines: 400 pixels, not 416.
    dir.write("FULL.ANS", [] {
        std::string s;
        for (int i = 0; i < 25; ++i) s += "row\r\n";
        return s;
    }());
    const auto e = run_murvex(dir, {"--export", "out.png", "FULL.ANS"});
    ASSERT_EQ(e.exit_code, 0) << e.err;
    EXPECT_EQ(vtest::read_png(readfile(dir.path() / "out.png")).frame.height, 400);
}

// A BIN without a record is 160 columns; its reader's refusal is a failure.
TEST(FormatConvert, BinWithoutRecordAndAnXBinThatLies) {
    TempDir dir;
    dir.write("WIDE.BIN", vtest::cells({{'a', 7}, {'b', 7}}));
    const murvex::Converted c = converted(dir, "WIDE.BIN");
    EXPECT_EQ(c.look.columns, 160u);
    EXPECT_EQ(c.rows, 1u);
    EXPECT_EQ(at(c, 0, 1), 'b');
    vtest::XBinFile x;
    x.flags = 2;
    x.font = "short";
    dir.write("LIES.XB", x.bytes());
    const auto e = run_murvex(dir, {"--export", "out.png", "LIES.XB"});
    EXPECT_EQ(e.exit_code, 1);
    EXPECT_EQ(e.err, "murvex: LIES.XB: not readable as XBin: its font is cut short\n");
    const auto i = run_murvex(dir, {"--info", "LIES.XB", "WIDE.BIN"});
    EXPECT_EQ(i.out,
              "LIES.XB\n  Format:    XBin, which murvex cannot read: its font is cut short\n"
              "  no SAUCE record\n  Width:     4 columns\n  Height:    2 rows\n"
              "  Font:      16 lines high\n  Flags:     font\n"
              "\nWIDE.BIN\n  Format:    BIN\n  no SAUCE record\n");
}
#endif

}  // namespace
