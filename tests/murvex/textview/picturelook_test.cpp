#include "murvex/textview/picturelook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "console/pc/palette.h"
#include "murvex/filelist.h"
#include "murvex/sauce_record.h"
#include "murvex/textview/viewtext.h"
#include "murvex/viewer/globals.h"
#include "murvex/viewer_fixture.h"
#include "support/console_fixture.h"
#include "support/format_writers.h"
#include "support/run.h"

namespace {

class PictureLookTest : public vtest::ViewerTest {
protected:
    // The look the file at `name` brings, set on the machine.
    murvex::PictureLook set(const std::string& name, const std::string& bytes,
                            murvex::Reading reading) {
        dir_.write(name, bytes);
        const murvex::PictureLook look =
            murvex::lookof(murvex::readviewed(name.c_str(), 198000, reading));
        murvex::setlook(look);
        return look;
    }
    static const con::Vga& vga() { return machine().vga(); }
};

// DAC entry i as the ramp palette sets it: (i, 2i, 63 - i).
con::Rgb ramp(int i) { return {con::dac_level(i), con::dac_level(2 * i), con::dac_level(63 - i)}; }

TEST_F(PictureLookTest, TheFilesLookGoesOntoTheVga) {
    vtest::XBinFile xb512;
    xb512.flags = 1 | 2 | 8 | 16;  // palette, font, iCE, 512 characters
    xb512.palette = vtest::ramp_palette();
    xb512.font = vtest::numbered_font(512, 16);
    xb512.data = std::string(4 * 2 * 2, 'x');
    vtest::XBinFile xb8;  // a 256-character font of 8 lines, no palette, blinking
    xb8.flags = 2;
    xb8.fontheight = 8;
    xb8.font = vtest::numbered_font(256, 8);
    xb8.data = std::string(4 * 2 * 2, 'x');
    vtest::SauceRecord iceansi;
    iceansi.flags = 1;
    struct Case {
        const char* name;
        std::string bytes;
        bool blink;
        bool palette;  // the ramp in the DAC's first sixteen
        int fontheight;
        int bright;  // the block attribute bit 3 draws from
        murvex::Reading reading = murvex::Reading::dos;
    } cases[] = {
        {"FONT512.XB", xb512.bytes(), false, true, 16, 1},
        {"FONT8.XB", xb8.bytes(), true, false, 8, 0},
        // An ANSI picture's record gives its iCE colours in the scene's reading alone.
        {"ICE.ANS", iceansi.bytes(), false, false, 0, 0, murvex::Reading::scene},
        {"ICE.ANS", iceansi.bytes(), true, false, 0, 0},
        {"PLAIN.VRK", "\x1b[5;41mblink", true, false, 0, 0},
        // No picture: nothing set.
        {"LOGO.PNG", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20, 'x'), true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.reading == murvex::Reading::scene ? " --sauce" : ""));
        reset("");
        const murvex::PictureLook look = set(c.name, c.bytes, c.reading);
        EXPECT_EQ(look.any(), !c.blink || c.palette || c.fontheight > 0);
        EXPECT_EQ(vga().blink(), c.blink);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(vga().dac().colour(i), c.palette ? ramp(i) : con::vga_palette[i]) << i;
        EXPECT_EQ(vga().dac().changed(), c.palette);  // the text colours alone
        const con::FontMemory& fonts = vga().fonts();
        EXPECT_EQ(fonts.plain(), 0);
        EXPECT_EQ(fonts.bright(), c.bright);
        if (c.fontheight == 0) {
            EXPECT_FALSE(fonts.shows_loaded());
            continue;
        }
        // numbered_font: glyph n's lines after the first hold n's low byte;
        // its first line tells the 512 font's halves apart.
        for (int block : {0, c.bright}) {
            const uint8_t* a = fonts.glyph(block, 'A');
            ASSERT_NE(a, nullptr) << block;
            EXPECT_EQ(a[0], block == 1 ? 0xFF : 0) << block;
            EXPECT_EQ(a[c.fontheight - 1], 'A') << block;
            EXPECT_EQ(a[c.fontheight], 0) << block;  // below the font's lines: blank
        }
    }
}

// The look's calls read whole blocks of 256 glyphs and sixteen colours: a
// picture whose font or palette is of another size brings none.
TEST(PictureLook, AFontOrPaletteOfAnotherSizeIsNone) {
    struct Case {
        std::size_t fontbytes;
        int height;
        std::size_t colours;
        bool font, palette;
    } cases[] = {
        {256 * 16, 16, 16, true, true},  {512 * 8, 8, 16, true, true},
        {100, 16, 15, false, false},     {256 * 16 - 1, 16, 17, false, false},
        {256 * 33, 33, 0, false, false}, {384 * 16, 16, 16, false, true},
        {256 * 16, 0, 16, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fontbytes) + " bytes of " + std::to_string(c.height));
        murvex::ViewedFile v;
        v.shown = murvex::Shown::cells;
        v.picture.font.assign(c.fontbytes, 0x18);
        v.picture.fontheight = c.height;
        v.picture.palette.assign(c.colours, 0x123456);
        const murvex::PictureLook look = murvex::lookof(v);
        EXPECT_EQ(!look.font.empty(), c.font);
        EXPECT_EQ(!look.palette.empty(), c.palette);
    }
}

// The viewer sets the look while it shows the picture and leaves by a mode
// set, which puts the card back as the BIOS leaves it.
TEST_F(PictureLookTest, TheViewerPutsTheCardBackOnItsWayOut) {
    vtest::XBinFile xb;
    xb.flags = 1 | 2 | 8 | 16;
    xb.palette = vtest::ramp_palette();
    xb.font = vtest::numbered_font(512, 16);
    xb.data = std::string(4 * 2 * 2, 'x');
    dir_.write("LOOK.XB", xb.bytes());
    std::strcpy(murvex::mask, "*.XB");
    murvex::scanfiles();
    reset("Esc");
    murvex::browse = 1;
    EXPECT_EQ(murvex::viewtext(), 0);
    EXPECT_EQ(machine().keys_read, 1u);
    EXPECT_TRUE(vga().blink());
    EXPECT_FALSE(vga().dac().changed());
    EXPECT_FALSE(vga().fonts().shows_loaded());
    EXPECT_EQ(vga().fonts().bright(), 0);
}

}  // namespace
