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
    const con::GlyphTable font = con::glyph_table(look.font, look.face);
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
            ASSERT_EQ(png.image.frame.height, font.height);  // the one row drawn on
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
        {"IBM VGA 852",
         0,
         {},
         con::TextFont::vga,
         720,
         16,
         lacked + "\"IBM VGA 852\", which murvex does not have: drawn in vga\n"},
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
        // The record's 25 lines where its type has a height; a bitmap's has
        // none, and the picture is its one row drawn on.
        EXPECT_EQ(f.height, (c.datatype == 1 ? 25 : 1) * c.rowheight);
    }
}

// A code page's font where the record or --font names one: 0x9B is the
// cent sign in code page 437, o slashed in 850 and 865, and an 850 font's
// glyph for it is the one drawn. The PS/2 ROM's design is a --font of its own.
TEST(MurvexExport, CodePageFontsDrawTheirOwnGlyphs) {
    TempDir dir;
    struct Case {
        std::string sauce;                 // the record's font, or none
        std::vector<std::string> options;  // besides --sauce
        con::TextFont font;
        con::FontFace face;
    };
    const Case cases[] = {
        {"IBM VGA 850", {}, con::TextFont::vga, con::FontFace::cp850},
        {"IBM EGA 850", {}, con::TextFont::ega, con::FontFace::cp850},
        {"IBM VGA50 865", {}, con::TextFont::vga50, con::FontFace::cp865},
        {"IBM VGA 866", {}, con::TextFont::vga, con::FontFace::cp866},
        {"IBM VGA 857", {}, con::TextFont::vga, con::FontFace::cp857},
        {"IBM VGA 737", {}, con::TextFont::vga, con::FontFace::cp737},
        {"IBM VGA50 737", {}, con::TextFont::vga50, con::FontFace::cp737},
        {"IBM VGA", {"--font", "vga-850"}, con::TextFont::vga, con::FontFace::cp850},
        {"IBM VGA 850", {"--font=ega-857"}, con::TextFont::ega, con::FontFace::cp857},
        {"", {"--font", "IBM VGA50 850"}, con::TextFont::vga50, con::FontFace::cp850},
        {"", {"--font", "ps2-rom"}, con::TextFont::vga, con::FontFace::ps2_rom},
        {"IBM VGA 850", {"--font", "vga"}, con::TextFont::vga, con::FontFace::cp437},
    };
    int drawn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sauce + " " + (c.options.empty() ? "" : c.options.back()));
        const con::GlyphTable font = con::glyph_table(c.font, c.face);
        if (font.height == 0) continue;  // the build lacks the font
        vtest::SauceRecord record;
        record.picture = sgr(15, 1) + "\x9B\x9D" + sgr(7, 0) + "A";
        record.font = c.sauce;
        dir.write("PIC.VRK", record.bytes());
        std::vector<std::string> options{"--sauce"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        testing::internal::CaptureStderr();
        const vtest::Apng png = exported(dir, options);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        con::TextLook look;
        look.font = c.font;
        look.face = c.face;
        ASSERT_EQ(png.image.frame.height, 25 * font.height);
        expect_cells(png.image.frame, look,
                     {{0, 0, 0x9B, 15, 1}, {0, 1, 0x9D, 15, 1}, {0, 2, 'A', 7, 0}});
        // Where the font's glyph is not code page 437's, so is the drawing.
        const con::GlyphTable cp437 = con::glyph_table(c.font);
        if (c.face != con::FontFace::cp437)
            EXPECT_FALSE(std::equal(font.glyphs + 0x9B * font.height,
                                    font.glyphs + 0x9C * font.height,
                                    cp437.glyphs + 0x9B * cp437.height));
        ++drawn;
    }
    if (drawn == 0) GTEST_SKIP() << "the build made no code page font";

    // A code page the build has at one height but not at another is drawn
    // in code page 437 there, with a line saying so: never in no glyphs.
    if (con::glyph_table(con::TextFont::vga, con::FontFace::cp866).height == 0 ||
        con::glyph_table(con::TextFont::ega, con::FontFace::cp866).height != 0)
        return;
    vtest::SauceRecord record;
    record.picture = sgr(15, 1) + "\x9B";
    record.font = "IBM EGA 866";
    dir.write("PIC.VRK", record.bytes());
    testing::internal::CaptureStderr();
    const vtest::Apng png = exported(dir, {"--sauce"});
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "names the font \"IBM EGA 866\", which murvex does not have: drawn in vga"),
              std::string::npos);
    EXPECT_EQ(png.image.frame.height, 25 * 16);
    expect_cells(png.image.frame, con::TextLook{}, {{0, 0, 0x9B, 15, 1}});
    // Asked for by --font, it is refused: nothing is drawn in a font it lacks.
    const std::string out = (dir.path() / "NONE.PNG").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(exportcommand({out, "--font", "ega-866", (dir.path() / "PIC.VRK").string()}), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "this build has no EGA 8x14 font, code page 866"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// --aspect, or a record whose aspect flag asks for it under --sauce: 20 rows
// become 27, each a row of the square picture repeated by the one rule, so
// 400 rows are 540 and no colour is blended; the blinking phase likewise.
TEST(MurvexExport, AspectStretchesTheRowsAsACrtShowedThem) {
    TempDir dir;
    vtest::SauceRecord record;
    record.picture = busy_picture(30) + sgr(14, 1, true) + "blink";
    record.tinfo[1] = 31;  // the rows drawn
    auto stretched_from = [](const con::Frame& square, int scale) {
        const int rows = square.height / scale;
        con::Frame want;
        want.width = square.width;
        want.height = (rows * 27 + 10) / 20 * scale;
        for (int y = 0; y < want.height; ++y) {
            const int src = (y / scale) * rows / ((rows * 27 + 10) / 20);
            for (int x = 0; x < square.width; ++x)
                want.pixels.push_back(square.at(x, src * scale + y % scale));
        }
        return want;
    };
    struct Case {
        uint8_t flags;
        std::vector<std::string> options;
        bool stretched;
    };
    const Case cases[] = {
        {0, {"--aspect"}, true},
        {0x08, {"--sauce"}, true},              // the flag: stretched
        {0x10, {"--sauce"}, false},             // the flag: square pixels
        {0x18, {"--sauce"}, false},             // no such value: not used
        {0x10, {"--sauce", "--aspect"}, true},  // the option wins
        {0x08, {"--aspect", "--scale", "2"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.flags) << " " << c.options.back());
        record.flags = c.flags;
        dir.write("PIC.VRK", record.bytes());
        std::vector<std::string> square_options;
        int scale = 1;
        for (std::size_t i = 0; i < c.options.size(); ++i)
            if (c.options[i] == "--scale") {
                scale = std::stoi(c.options[i + 1]);
                square_options = {"--scale", c.options[i + 1]};
            }
        const vtest::Apng square = exported(dir, square_options);
        const vtest::Apng png = exported(dir, c.options);
        ASSERT_EQ(square.image.frame.height, 31 * 16 * scale);
        if (!c.stretched) {
            EXPECT_EQ(png.image.frame, square.image.frame);
            continue;
        }
        EXPECT_EQ(png.image.frame.height, (31 * 16 * 27 + 10) / 20 * scale);
        EXPECT_EQ(png.image.frame, stretched_from(square.image.frame, scale));
        // The hidden phase: the blinking row's band, stretched by the same rule.
        ASSERT_TRUE(png.animated);
        ASSERT_EQ(png.frames.size(), 2u);
        ASSERT_EQ(square.frames.size(), 2u);
        const con::Frame hidden = vtest::shown_after_each(square).at(1);
        EXPECT_EQ(vtest::shown_after_each(png).at(1), stretched_from(hidden, scale));
    }
    // 25 rows of 16 lines: the 400 of the screen become 540.
    std::string screen;
    for (int r = 0; r < 24; ++r) screen += "x\r\n";
    dir.write("PIC.VRK", screen + "hello");
    EXPECT_EQ(exported(dir, {"--aspect"}).image.frame.height, 540);

    // The budget counts the stretched rows: 2,057 rows of 16 lines fit in
    // 32 million pixels stretched, 2,058 do not, and are refused before
    // anything is drawn (a last line end starts no row).
    std::string tall;
    for (int r = 0; r < 2057; ++r) tall += "x\r\n";
    dir.write("PIC.VRK", tall);
    EXPECT_EQ(exported(dir, {"--aspect"}).image.frame.height, (2057 * 16 * 27 + 10) / 20);
    dir.write("PIC.VRK", tall + "x\r\n");
    const std::string out = (dir.path() / "BIG.PNG").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(exportcommand({out, "--aspect", (dir.path() / "PIC.VRK").string()}), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "murvex: the PNG image would be 720x44453 pixels, more than the 32 million an "
              "export may have; unstretched, it fits; see murvex --help\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
