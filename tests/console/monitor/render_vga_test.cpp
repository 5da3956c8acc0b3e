// What the monitor shows of the VGA's blink toggle, DAC and font memory.
#include <gtest/gtest.h>

#include <vector>

#include "console/monitor/font.h"
#include "console/monitor/png.h"
#include "console/monitor/render.h"
#include "console/pc/machine.h"
#include "support/png_read.h"

namespace {

using con::BlinkPhase;
using con::Machine;
using con::Rgb;

// Reads a cell's 144 pixels line by line, nine to a line, from pixel (col * 9, row * 16); cell (3,
// 2) starts at (27, 32).
std::vector<uint8_t> cell_pixels(const con::Frame& f, int col, int row) {
    std::vector<uint8_t> out;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x) out.push_back(f.at(col * 9 + x, row * 16 + y));
    return out;
}

// A cell drawn from 16 lines of dots (the ninth column blank).
std::vector<uint8_t> cell_of(const uint8_t* lines, uint8_t fg, uint8_t bg) {
    std::vector<uint8_t> out;
    for (int y = 0; y < 16; ++y) {
        // Bit 7 is the leftmost dot, so 0xF0 gives four pixels of fg, then four of bg.
        for (int x = 0; x < 8; ++x) out.push_back(lines[y] & (0x80 >> x) ? fg : bg);
        // The ninth column is always background, which matches only codes outside 0xC0 to 0xDF;
        // 'A', 'B' and 0x41 are all outside that range.
        out.push_back(bg);
    }
    return out;
}

void put(Machine& m, int col, int row, uint8_t ch, uint8_t attr) {
    const uint8_t cell[2] = {ch, attr};
    m.vramcopy(static_cast<std::size_t>(row * 80 + col) * 2, cell, 2);
}

// Cursor type 0 hides the cursor, so a cell's pixels come from its glyph and attribute alone.
Machine text_machine() {
    Machine m;
    m.setcursortype(0);
    return m;
}

TEST(MonitorVga, TheBlinkToggleMakesBit7ABrightBackground) {
    struct Case {
        bool blink;
        bool chars_on;
        uint8_t fg, bg;
    } cases[] = {
        {true, true, 7, 4},    // blinking, visible half: dark red behind
        {true, false, 4, 4},   // hidden half: the letter in the background
        {false, true, 7, 12},  // blink off: bright red, in both halves
        {false, false, 7, 12},
    };
    for (const Case& c : cases) {
        Machine m = text_machine();
        m.vga().setblink(c.blink);
        // Attribute 0xC7 is foreground 7 with 0xC in the high nibble; with blink on, bit 7 is
        // taken for blinking and the background is 0xC & 7 = 4; with blink off, the background is
        // 12.
        put(m, 3, 2, 'A', 0xC7);
        // Only the characters' half of the phase varies here; the second field is held on.
        const con::Frame f = con::render(m, BlinkPhase{c.chars_on, true});
        EXPECT_EQ(cell_pixels(f, 3, 2), cell_of(con::font8x16['A'], c.fg, c.bg))
            << "blink " << c.blink << ", visible " << c.chars_on;
        EXPECT_EQ(con::has_blink(m), c.blink);
    }
}

TEST(MonitorVga, TheCursorStaysOverABrightBackground) {
    Machine m;
    m.vga().setblink(false);
    // Cursor position (1, 1) lands on cell (0, 0).
    m.gotoxy(1, 1);
    put(m, 0, 0, ' ', 0xE1);
    const con::Frame f = con::render(m);
    // Attribute 0xE1 gives foreground 1 over background 14; the cursor line paints the first eight
    // columns in 1 and leaves the ninth in 14.
    EXPECT_EQ(f.at(8, 13), 14) << "the ninth column of a cursor line of a blank";
    EXPECT_EQ(f.at(0, 0), 14);
    EXPECT_EQ(f.at(0, 13), 1);
    EXPECT_TRUE(con::has_blink(m)) << "the cursor blinks still";
}

void set_dac(Machine& m, int entry, int r, int g, int b) {
    // The index goes to 0x3C8, then three writes to 0x3C9 give red, green and blue, each 0 to 63.
    m.vga().out(0x3C8, static_cast<uint8_t>(entry));
    for (int v : {r, g, b}) m.vga().out(0x3C9, static_cast<uint8_t>(v));
}

TEST(MonitorVga, EveryModeShowsTheDacsColoursAndThePngHoldsThem) {
    for (int mode : {0x03, 0x12, 0x13}) {
        Machine m = text_machine();
        m.setmode(mode);
        m.setcursortype(0);
        set_dac(m, 0, 10, 20, 30);
        set_dac(m, 200, 63, 0, 63);
        if (mode == 0x13) m.vga().write(5, 200);
        const con::Frame f = con::render(m);
        // Six-bit levels are scaled to 0 to 255 and rounded: 10 gives 40, 20 * 255 / 63 = 80.95
        // gives 81, 30 gives 121, and 63 gives 255.
        EXPECT_EQ(f.dac[0], (Rgb{40, 81, 121})) << mode;
        EXPECT_EQ(f.dac[200], (Rgb{255, 0, 255})) << mode;
        // An entry left unwritten keeps the standard colour.
        EXPECT_EQ(f.dac[1], con::vga_palette[1]) << mode;
        const vtest::PngImage png = vtest::read_png(con::encode_png(f));
        ASSERT_FALSE(png.palette.empty());
        EXPECT_EQ(png.palette[0], (Rgb{40, 81, 121})) << mode;
        if (mode == 0x13) {
            EXPECT_EQ(png.frame.at(5, 0), 200);
            EXPECT_EQ(png.palette.at(200), (Rgb{255, 0, 255}));
        }
        // A DAC changed is a frame changed: the window display draws again.
        Machine before = text_machine();
        before.setmode(mode);
        before.setcursortype(0);
        if (mode == 0x13) before.vga().write(5, 200);
        // The two machines differ only in their DACs, so frame equality must compare the DAC as
        // well as the pixels.
        EXPECT_NE(con::render(before), f) << mode;
    }
}

// 16 lines of a glyph: `top` on every line, the last line `bottom`.
std::vector<uint8_t> glyph(int height, uint8_t top, uint8_t bottom) {
    std::vector<uint8_t> g(static_cast<std::size_t>(height), top);
    g.back() = bottom;
    return g;
}

TEST(MonitorVga, AttributeBit3PicksBetweenTheTwoSelectedBlocks) {
    Machine m = text_machine();
    // Both glyphs end in a full 0xFF line; plain inks the left four columns and bright inks the
    // right four.
    const auto plain = glyph(16, 0xF0, 0xFF), bright = glyph(16, 0x0F, 0xFF);
    m.vga().fonts().load(plain.data(), 'A', 1, 16, 0);
    m.vga().fonts().load(bright.data(), 'A', 1, 16, 5);
    m.vga().fonts().select(0, 5);
    // 0x17 has bit 3 clear, so it takes the first selected block and colour 7; 0x1F has bit 3 set,
    // so it takes block 5 and colour 15. Both have background 1.
    put(m, 0, 0, 'A', 0x17);
    put(m, 1, 0, 'A', 0x1F);
    put(m, 2, 0, 'B', 0x1F);  // not loaded in block 5: the built-in glyph
    const con::Frame f = con::render(m);
    EXPECT_EQ(cell_pixels(f, 0, 0), cell_of(plain.data(), 7, 1));
    EXPECT_EQ(cell_pixels(f, 1, 0), cell_of(bright.data(), 15, 1));
    EXPECT_EQ(cell_pixels(f, 2, 0), cell_of(con::font8x16['B'], 15, 1));

    // One block for both: bit 3 is the bright colour alone.
    m.vga().fonts().select(5, 5);
    const con::Frame g = con::render(m);
    // With one block selected twice, bit 3 changes only the colour, from 7 to 15.
    EXPECT_EQ(cell_pixels(g, 0, 0), cell_of(bright.data(), 7, 1));
    EXPECT_EQ(cell_pixels(g, 1, 0), cell_of(bright.data(), 15, 1));
}

TEST(MonitorVga, AGlyphOfAnotherHeightIsDrawnFromTheCellsTop) {
    struct Case {
        int height;
        int inked;  // lines of the cell with the glyph's dots
    } cases[] = {{8, 8}, {14, 14}, {32, 16}, {1, 1}};
    for (const Case& c : cases) {
        Machine m = text_machine();
        // 0x81 inks the two outer columns on every line, so the inked line count can be read off
        // the cell.
        const auto g = glyph(c.height, 0x81, 0x81);
        m.vga().fonts().load(g.data(), 0x41, 1, c.height, 0);
        put(m, 0, 24, 0x41, 0x07);
        const con::Frame f = con::render(m);
        ASSERT_EQ(f.height, 400) << "the screen keeps its 25 rows";
        // Lines past the glyph's height stay zero and draw as background; a 32-line glyph is cut
        // to the cell's 16 lines.
        uint8_t want[16] = {};
        for (int y = 0; y < c.inked; ++y) want[y] = 0x81;
        EXPECT_EQ(cell_pixels(f, 0, 24), cell_of(want, 7, 0)) << c.height << " lines";
    }
}

}  // namespace
