// murvex's converter drawing in the fonts and letter spacing the options or
// a SAUCE record ask for, code pages' fonts among them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/monitor/font.h"
#include "console/monitor/render.h"
#include "murvex/convert/convert_fixture.h"
#include "murvex/sauce_record.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

using namespace convert_tests;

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
    // Flags with the spacing unsaid (bits 00) draw 8 dots, 9 only when said.
    const Case cases[] = {
        {"IBM VGA", 0, {}, con::TextFont::vga, 640, 16, ""},
        {"IBM VGA", 4, {}, con::TextFont::vga, 720, 16, ""},      // 9-dot letters
        {"IBM VGA 437", 2, {}, con::TextFont::vga, 640, 16, ""},  // 8-dot letters
        {"IBM VGA50", 4, {}, con::TextFont::vga50, 720, 8, ""},
        {"IBM VGA50 437", 2, {}, con::TextFont::vga50, 640, 8, ""},
        {"IBM EGA", 2, {}, con::TextFont::ega, 640, 14, ""},
        {"IBM EGA 437", 0, {}, con::TextFont::ega, 640, 14, ""},
        {"IBM EGA43", 5, {}, con::TextFont::vga50, 720, 8, ""},
        {"", 2, {}, con::TextFont::vga, 640, 16, ""},
        {"IBM VGA 864",
         4,
         {},
         con::TextFont::vga,
         720,
         16,
         lacked + "\"IBM VGA 864\", which murvex does not have: drawn in vga\n"},
        {"Amiga Topaz 3",
         2,
         {},
         con::TextFont::vga,
         640,
         16,
         lacked + "\"Amiga Topaz 3\", which murvex does not have: drawn in vga\n"},
        {"IBM VGA\x01",
         0,
         {},
         con::TextFont::vga,
         640,
         16,
         lacked + "\"IBM VGA\\x01\", which murvex does not have: drawn in vga\n"},
        {"IBM VGA50", 6, {}, con::TextFont::vga50, 720, 8, ""},  // spacing 11: no spacing
        {"IBM VGA50", 2, {"--font", "ega"}, con::TextFont::ega, 640, 14, ""},
        {"IBM EGA", 2, {"--spacing", "9"}, con::TextFont::ega, 720, 14, ""},
        {"IBM EGA", 0, {"--spacing", "9"}, con::TextFont::ega, 720, 14, ""},
        {"Amiga Topaz 1", 4, {"--font=vga"}, con::TextFont::vga, 720, 16, ""},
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
// cent sign in code page 437, o slashed in 850, 861 and 865, a Cyrillic
// letter in 855, T caron in 852, and the font's glyph for it is the one
// drawn; likewise an Amiga font's. The PS/2 ROM's design is a --font of its own.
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
        {"IBM VGA 861", {}, con::TextFont::vga, con::FontFace::cp861},
        {"IBM EGA 855", {}, con::TextFont::ega, con::FontFace::cp855},
        {"IBM VGA 852", {}, con::TextFont::vga, con::FontFace::cp852},
        {"Amiga Topaz 2+", {}, con::TextFont::vga, con::FontFace::topaz2plus},
        {"Amiga mOsOul", {}, con::TextFont::vga, con::FontFace::mosoul},
        {"", {"--font", "Amiga P0T-NOoDLE"}, con::TextFont::vga, con::FontFace::potnoodle},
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
        look.spacing = 8;  // the record leaves the spacing unsaid
        ASSERT_EQ(png.image.frame.height, 25 * font.height);
        expect_cells(png.image.frame, look,
                     {{0, 0, 0x9B, 15, 1}, {0, 1, 0x9D, 15, 1}, {0, 2, 'A', 7, 0}});
        // Where the font's glyph is not code page 437's, so is the drawing.
        const con::GlyphTable cp437 = con::glyph_table(c.font);
        if (c.face != con::FontFace::cp437) {
            EXPECT_FALSE(std::equal(font.glyphs + 0x9B * font.height,
                                    font.glyphs + 0x9C * font.height,
                                    cp437.glyphs + 0x9B * cp437.height));
        }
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
    con::TextLook eight;
    eight.spacing = 8;
    expect_cells(png.image.frame, eight, {{0, 0, 0x9B, 15, 1}});
    // Asked for by --font, it is refused: nothing is drawn in a font it lacks.
    const std::string out = (dir.path() / "NONE.PNG").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(exportcommand({out, "--font", "ega-866", (dir.path() / "PIC.VRK").string()}), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "this build has no EGA 8x14 font, code page 866"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
