// murvex's converter on pictures made for other screens: widths and iCE
// colours, fonts and letter spacing, as the options or a SAUCE record ask.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/monitor/font.h"
#include "console/monitor/render.h"
#include "murvex/convert/commands.h"
#include "murvex/convert/convert_fixture.h"
#include "murvex/convert/vgapicture.h"
#include "murvex/sauce_record.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

using namespace convert_tests;

// A cell the export must show: its glyph in its colours.
struct WantCell {
    int row, col;
    uint8_t ch, fg, bg;
};

// The cell's pixels against its glyph in the look's font and cell width,
// the ninth dot repeating the eighth for line drawing.
void expect_cells(const con::Frame& f, const con::TextLook& look,
                  const std::vector<WantCell>& cells) {
    const con::GlyphTable font = con::glyph_table(look.font);
    ASSERT_GT(font.height, 0);
    for (const WantCell& c : cells) {
        std::string want, got;
        for (int y = 0; y < font.height; ++y) {
            const uint8_t bits = font.glyphs[c.ch * font.height + y];
            for (int x = 0; x < look.spacing; ++x) {
                const bool ink =
                    x < 8 ? (bits & (0x80 >> x)) != 0 : c.ch >= 0xC0 && c.ch <= 0xDF && (bits & 1);
                want += ink ? "0123456789ABCDEF"[c.fg] : "0123456789ABCDEF"[c.bg];
                const uint8_t p = f.at(c.col * look.spacing + x, c.row * font.height + y);
                got += p < 16 ? "0123456789ABCDEF"[p] : '?';
            }
            want += '\n';
            got += '\n';
        }
        EXPECT_EQ(got, want) << "cell " << c.row << "," << c.col;
    }
}

// A picture drawn for a screen 160 columns wide in iCE colours: read on the
// screen's 80 it interleaves its rows and blinks; with --columns 160 and
// --ice every cell stands where it was drawn, the blink bit a bright
// background, and nothing moves.
//
// Its SAUCE record says so, after the Ctrl-Z that hides it from every
// viewer; --sauce takes it from there, and an option given wins over it.
TEST(MurvexExport, ColumnsAndIceReadAPictureAsItsOwnScreenShowedIt) {
    TempDir dir;
    vtest::SauceRecord record;
    record.picture = sgr(12, 1, true) + "L" + sgr(7, 0) + std::string(158, '.') + "R" + "N";
    record.picture += "\r\n\x1b[100CC\x1b[4;200HZ\r\n" + sgr(15, 6, true) + "\xC4";
    record.tinfo[0] = 160;
    record.flags = 1;  // iCE colours
    dir.write("PIC.VRK", record.bytes());
    struct Case {
        std::vector<std::string> options;
        con::TextLook look;
        bool animated;
        std::vector<WantCell> cells;
    };
    const Case cases[] = {
        {{},
         {},
         true,
         {{0, 0, 'L', 12, 1},
          {1, 79, 'R', 7, 0},
          {2, 0, 'N', 7, 0},
          {3, 0, 'C', 7, 0},
          {3, 79, 'Z', 7, 0},
          {5, 0, 0xC4, 15, 6}}},
        {{"--columns", "160", "--ice"},
         {160, true},
         false,
         {{0, 0, 'L', 12, 9},
          {0, 1, '.', 7, 0},
          {0, 159, 'R', 7, 0},
          {1, 0, 'N', 7, 0},
          {2, 100, 'C', 7, 0},
          {3, 159, 'Z', 7, 0},
          {5, 0, 0xC4, 15, 14}}},
        {{"--columns=160"},
         {160, false},
         true,
         {{0, 0, 'L', 12, 1}, {0, 159, 'R', 7, 0}, {2, 100, 'C', 7, 0}, {5, 0, 0xC4, 15, 6}}},
        {{"--ice"}, {80, true}, false, {{0, 0, 'L', 12, 9}, {1, 79, 'R', 7, 0}}},
        {{"--sauce"},
         {160, true},
         false,
         {{0, 0, 'L', 12, 9},
          {0, 159, 'R', 7, 0},
          {1, 0, 'N', 7, 0},
          {2, 100, 'C', 7, 0},
          {3, 159, 'Z', 7, 0},
          {5, 0, 0xC4, 15, 14}}},
        {{"--sauce", "--columns", "80"},
         {80, true},
         false,
         {{0, 0, 'L', 12, 9}, {1, 79, 'R', 7, 0}, {2, 0, 'N', 7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "plain" : c.options[0] + " " + c.options.back());
        const vtest::Apng png = exported(dir, c.options);
        EXPECT_EQ(png.animated, c.animated);
        ASSERT_EQ(png.image.frame.width, static_cast<int>(c.look.columns) * 9);
        ASSERT_EQ(png.image.frame.height, 25 * 16) << "a screen at least";
        expect_cells(png.image.frame, c.look, c.cells);
    }
}

// --ice given wins over a record that says the picture blinks: the blink
// bit stays a bright background, and nothing is animated.
TEST(MurvexExport, IceGivenWinsOverARecordThatBlinks) {
    TempDir dir;
    vtest::SauceRecord record;
    record.picture = sgr(12, 1, true) + "L";
    record.flags = 0;  // no iCE colours
    dir.write("PIC.VRK", record.bytes());
    const vtest::Apng png = exported(dir, {"--sauce", "--ice"});
    EXPECT_FALSE(png.animated);
    expect_cells(png.image.frame, {80, true}, {{0, 0, 'L', 12, 9}});
}

// Each font in cells of 9 dots and of 8: the image's size and the glyphs.
TEST(MurvexExport, FontsAndSpacingDrawTheCellsInTheirGlyphs) {
    TempDir dir;
    dir.write("PIC.VRK", sgr(14, 1) + "A\xC4\xDB" + sgr(10, 4) + "\xB1g\xC5");
    const std::vector<WantCell> cells = {
        {0, 0, 'A', 14, 1}, {0, 1, 0xC4, 14, 1}, {0, 2, 0xDB, 14, 1}, {0, 3, 0xB1, 10, 4},
        {0, 4, 'g', 10, 4}, {0, 5, 0xC5, 10, 4}, {0, 6, ' ', 15, 0}};
    struct Font {
        const char* name;
        con::TextFont font;
        int height;
    };
    for (const Font& font :
         {Font{"vga", con::TextFont::vga, 16}, Font{"ega", con::TextFont::ega, 14},
          Font{"vga50", con::TextFont::vga50, 8}})
        for (const char* spacing : {"9", "8"}) {
            SCOPED_TRACE(std::string(font.name) + " " + spacing);
            const std::vector<std::string> options{"--font", font.name, "--spacing", spacing};
            if (con::glyph_table(font.font).height == 0) {
                const std::string out = (dir.path() / "OUT.PNG").string();
                testing::internal::CaptureStderr();
                std::vector<std::string> args{out};
                args.insert(args.end(), options.begin(), options.end());
                args.push_back((dir.path() / "PIC.VRK").string());
                EXPECT_EQ(exportcommand(args), 1);
                EXPECT_NE(testing::internal::GetCapturedStderr().find("this build has no"),
                          std::string::npos);
                continue;
            }
            con::TextLook look;
            look.font = font.font;
            look.spacing = spacing[0] - '0';
            const vtest::Apng png = exported(dir, options);
            ASSERT_EQ(png.image.frame.width, 80 * look.spacing);
            ASSERT_EQ(png.image.frame.height, 25 * font.height);
            expect_cells(png.image.frame, look, cells);
        }
}

// The font and spacing a record names, each taken only where it is sound
// and the command line says nothing; a font murvex lacks is drawn in vga,
// with a line saying so.
TEST(MurvexExport, SauceFontsAndSpacing) {
    TempDir dir;
    const std::string pic = (dir.path() / "PIC.VRK").string(),
                      out = (dir.path() / "OUT.PNG").string();
    struct Case {
        std::string font;
        uint8_t flags = 0;
        std::vector<std::string> options;
        con::TextFont drawn;
        int width, rowheight;
        std::string note;
        uint8_t datatype = 1;
    };
    const std::string lacked = "murvex: " + pic + ": its SAUCE record names the font ";
    const Case cases[] = {
        {"IBM VGA", 0, {}, con::TextFont::vga, 720, 16, ""},
        {"IBM VGA 437", 2, {}, con::TextFont::vga, 640, 16, ""},  // 8-dot letters
        {"IBM VGA50", 4, {}, con::TextFont::vga50, 720, 8, ""},   // 9-dot letters
        {"IBM VGA50 437", 2, {}, con::TextFont::vga50, 640, 8, ""},
        {"IBM EGA", 2, {}, con::TextFont::ega, 640, 14, ""},
        {"IBM EGA 437", 0, {}, con::TextFont::ega, 720, 14, ""},
        {"IBM EGA43", 0, {}, con::TextFont::vga50, 720, 8, ""},
        {"", 2, {}, con::TextFont::vga, 640, 16, ""},
        {"IBM VGA 850",
         0,
         {},
         con::TextFont::vga,
         720,
         16,
         lacked + "\"IBM VGA 850\", which murvex does not have: drawn in vga\n"},
        {"Amiga Topaz 1+",
         2,
         {},
         con::TextFont::vga,
         640,
         16,
         lacked + "\"Amiga Topaz 1+\", which murvex does not have: drawn in vga\n"},
        {"IBM VGA\x01",
         0,
         {},
         con::TextFont::vga,
         720,
         16,
         lacked + "\"IBM VGA\\x01\", which murvex does not have: drawn in vga\n"},
        {"IBM VGA50", 6, {}, con::TextFont::vga50, 720, 8, ""},  // spacing 11: no spacing
        {"IBM VGA50", 2, {"--font", "ega"}, con::TextFont::ega, 640, 14, ""},
        {"IBM EGA", 2, {"--spacing", "9"}, con::TextFont::ega, 720, 14, ""},
        {"Amiga Topaz 1", 0, {"--font=vga"}, con::TextFont::vga, 720, 16, ""},
        {"IBM EGA", 2, {}, con::TextFont::vga, 720, 16, "", 2},  // a bitmap's record: no font
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font + " " + std::to_string(c.flags));
        if (con::glyph_table(c.drawn).height == 0) continue;  // the build lacks the font
        vtest::SauceRecord record;
        record.font = c.font;
        record.flags = c.flags;
        record.datatype = c.datatype;
        dir.write("PIC.VRK", record.bytes());
        std::vector<std::string> args{out, "--sauce"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(pic);
        testing::internal::CaptureStderr();
        EXPECT_EQ(exportcommand(args), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.note);
        const con::Frame f = vtest::read_png(vtest::read_file(out)).frame;
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, 25 * c.rowheight);
    }
}

}  // namespace
