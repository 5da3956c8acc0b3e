// The text viewer shows a picture in the look its file brings: iCE colours,
// its palette, its font, as the snapshots (JSON and PNG) of the PC show them,
// and the menu comes back in the card's own look.
#include <gtest/gtest.h>

#include <string>

#include "console/pc/palette.h"
#include "murvex/sauce_record.h"
#include "support/format_writers.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

using vtest::TempDir;

vtest::RunResult view(const TempDir& dir, bool sauce = false) {
    vtest::RunOptions o{"b Enter Esc Esc"};
    o.args = {"--mask", "*.*"};
    if (sauce) o.args.push_back("--sauce");
    return vtest::run(MURVEX_BIN, dir.path(), o);
}

// The colour of a pixel of the snapshot's PNG: cell (col, row), 1-based, and
// the dot and line within it (9x16 cells).
struct Png {
    vtest::PngImage image;
    explicit Png(const vtest::RunResult& r, const std::string& name)
        : image(vtest::read_png(vtest::read_file(r.snapshots / (name + ".png")))) {}
    uint32_t at(int col, int row, int dot, int line) const {
        const uint8_t i = image.frame.at((col - 1) * 9 + dot, (row - 1) * 16 + line);
        return con::rgb24(image.palette.at(i));
    }
};

bool has(const vtest::Snapshot& s, const char* key) {
    return s.json.find(std::string("\"") + key + "\"") != std::string::npos;
}

// XBin cells, `n` times the cell.
std::string xbcells(char ch, uint8_t attr, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += std::string{ch, static_cast<char>(attr)};
    return out;
}

TEST(TextViewerLook, ICeColoursShowBrightBackgroundsWhileThePictureIsOn) {
    constexpr uint32_t brightred = 0xFF5555, red = 0xAA0000;
    vtest::XBinFile ice;
    ice.flags = 8;
    ice.data = xbcells(' ', 0xC7, 8);
    vtest::XBinFile blinking = ice;
    blinking.flags = 0;
    vtest::SauceRecord iceansi;
    iceansi.picture = "\x1b[5;41m    ";
    iceansi.flags = 1;
    struct Case {
        const char* name;
        std::string bytes;
        bool ice;
    } cases[] = {
        {"ICE.XB", ice.bytes(), true},
        {"BLINK.XB", blinking.bytes(), false},
        {"ICE.ANS", iceansi.bytes(), true},
        {"BLINK.VRK", "\x1b[5;41m    ", false},  // no record: as it always was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write(c.name, c.bytes);
        const auto r = view(dir, true);  // an ANSI record's iCE flag is read under --sauce
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto s = vtest::snapshot(r, "0003");
        EXPECT_EQ(has(s, "blink"), c.ice);
        if (c.ice) {
            EXPECT_FALSE(s.flag("blink"));
        }
        EXPECT_EQ(s.attr(1, 1) & 0x70, 0x40);
        // The snapshot's PNG is drawn in the blink's visible phase: the
        // background alone tells bright from blinking.
        EXPECT_EQ(Png(r, "0003").at(1, 1, 4, 8), c.ice ? brightred : red);
        EXPECT_FALSE(has(vtest::snapshot(r, "0004"), "blink"));  // the menu: blink back on
    }
}

// At a modem's pace the look is set before the first byte lands.
TEST(TextViewerLook, AtAModemsPaceTheLookComesFirst) {
    vtest::SauceRecord iceansi;
    iceansi.picture = "\x1b[5;41m" + std::string(200, ' ');
    iceansi.flags = 1;
    TempDir dir;
    dir.write("ICE.ANS", iceansi.bytes());
    vtest::RunOptions o{"Enter after:20 x Esc Esc", {{"VORK_BAUD", "2400"}}};
    o.args = {"--sauce", "--mask", "*.*"};
    const auto r = vtest::run(MURVEX_BIN, dir.path(), o);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto half = vtest::snapshot(r, "0002");  // the key that stops the drawing
    ASSERT_LT(half.number("clock_ms") * 2400 / 10000, 100);
    EXPECT_FALSE(half.flag("blink"));
    EXPECT_EQ(Png(r, "0002").at(1, 1, 4, 8), 0xFF5555u);
}

TEST(TextViewerLook, ThePalettesColoursAreTheTextColours) {
    vtest::XBinFile xb;
    xb.flags = 1;
    xb.palette = vtest::ramp_palette();  // colour i: (i, 2i, 63 - i)
    xb.width = 16;
    xb.height = 1;
    for (int i = 0; i < 16; ++i) xb.data += std::string{' ', static_cast<char>(i << 4)};
    TempDir dir;
    dir.write("RAMP.XB", xb.bytes());
    const auto r = view(dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto s = vtest::snapshot(r, "0003");
    std::vector<long> dac;
    for (int i = 0; i < 16; ++i)
        for (long v : {i, 2 * i, 63 - i}) dac.push_back(v);
    EXPECT_EQ(s.list("dac"), dac);
    const Png png(r, "0003");
    for (int i = 0; i < 8; ++i) {  // backgrounds 0-7: blinking is not asked for
        const con::Rgb want{con::dac_level(i), con::dac_level(2 * i), con::dac_level(63 - i)};
        EXPECT_EQ(png.at(i + 1, 1, 4, 8), con::rgb24(want)) << i;
    }
    EXPECT_FALSE(has(vtest::snapshot(r, "0004"), "dac"));
}

// A font of 512 characters: attribute bit 3 draws from its second half.
// The numbered font's glyphs are blank on their first line in the first half
// and full in the second, and hold their code's bits below.
TEST(TextViewerLook, A512CharacterFontsSecondHalfForBrightForegrounds) {
    vtest::XBinFile xb;
    xb.flags = 2 | 16;
    xb.font = vtest::numbered_font(512, 16);
    xb.width = 2;
    xb.height = 1;
    xb.data = std::string{'A', '\x07', 'A', '\x0f'};
    TempDir dir;
    dir.write("FONT.XB", xb.bytes());
    const auto r = view(dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Png png(r, "0003");
    constexpr uint32_t black = 0, grey = 0xAAAAAA, white = 0xFFFFFF;
    for (int dot = 0; dot < 8; ++dot) {
        SCOPED_TRACE(dot);
        EXPECT_EQ(png.at(1, 1, dot, 0), black);  // first half: a blank first line
        EXPECT_EQ(png.at(2, 1, dot, 0), white);  // second half: a full one
        const bool lit = 'A' >> (7 - dot) & 1;   // 0x41: dots 1 and 7
        EXPECT_EQ(png.at(1, 1, dot, 5), lit ? grey : black);
        EXPECT_EQ(png.at(2, 1, dot, 5), lit ? white : black);
    }
}

// The mode set on the way out leaves nothing behind: the menu after a
// picture with a look of its own is the very menu a plain one leaves.
TEST(TextViewerLook, TheMenuComesBackAsAfterAPlainPicture) {
    vtest::XBinFile plain;
    plain.data = xbcells('#', 0x9f, 8);
    vtest::XBinFile look = plain;
    look.flags = 1 | 2 | 8;
    look.palette = vtest::ramp_palette();
    look.font = vtest::numbered_font(256, 16);
    TempDir a, b;
    a.write("PIC.XB", plain.bytes());
    b.write("PIC.XB", look.bytes());
    const auto ra = view(a), rb = view(b);
    ASSERT_EQ(rb.exit_code, 0) << rb.err;
    ASSERT_TRUE(has(vtest::snapshot(rb, "0003"), "dac"));  // the look was on
    const auto ma = vtest::snapshot(ra, "0004"), mb = vtest::snapshot(rb, "0004");
    EXPECT_EQ(ma.json, mb.json);
    EXPECT_EQ(ma.vram, mb.vram);
    EXPECT_EQ(vtest::read_file(ra.snapshots / "0004.png"),
              vtest::read_file(rb.snapshots / "0004.png"));
}

}  // namespace
