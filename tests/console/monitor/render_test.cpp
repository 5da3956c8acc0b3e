#include "console/monitor/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "console/monitor/font.h"
#include "console/pc/palette.h"
#include "console/pc/vga.h"
#include "support/vga_colours.h"

namespace {

using con::BlinkPhase;
using con::Machine;
using std::chrono::milliseconds;

// The pixels of one cell, 9 wide and 16 high.
std::vector<uint8_t> cell_pixels(const con::Frame& f, int col, int row) {
    std::vector<uint8_t> out;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x) out.push_back(f.at(col * 9 + x, row * 16 + y));
    return out;
}

void put(Machine& m, int col, int row, uint8_t ch, uint8_t attr) {
    const uint8_t cell[2] = {ch, attr};
    m.vramcopy(static_cast<std::size_t>(row * 80 + col) * 2, cell, 2);
}

TEST(Monitor, TextModeIs720x400WithGlyphsInTheirCellsAndColours) {
    Machine m;
    m.setcursortype(0);
    // Every code appears, over every foreground and background.
    for (int i = 0; i < 2000; ++i)
        put(m, i % 80, i / 80, static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7 % 128));
    const con::Frame f = con::render(m);
    ASSERT_EQ(f.width, 720);
    ASSERT_EQ(f.height, 400);
    for (int i = 0; i < 2000; ++i) {
        const uint8_t ch = static_cast<uint8_t>(i), attr = static_cast<uint8_t>(i * 7 % 128);
        const uint8_t fg = attr & 15, bg = attr >> 4;
        const bool joins = ch >= 0xC0 && ch <= 0xDF;
        std::vector<uint8_t> want;
        for (int y = 0; y < 16; ++y) {
            const int bits = con::font8x16[ch][y];
            for (int x = 0; x < 8; ++x) want.push_back(bits & (0x80 >> x) ? fg : bg);
            want.push_back(joins && (bits & 1) ? fg : bg);
        }
        ASSERT_EQ(cell_pixels(f, i % 80, i / 80), want) << "cell " << i;
    }
}

TEST(Monitor, NinthColumnJoinsOnlyLineDrawingCodes) {
    Machine m;
    m.setcursortype(0);
    // Each code has ink in its eighth column: the ninth repeats it inside the
    // line-drawing range and stays blank outside, whichever font was built.
    const std::pair<uint8_t, bool> cases[] = {
        {0xC0, true},   // corner, first of the range
        {0xC4, true},   // horizontal line
        {0xDB, true},   // full block
        {0xDF, true},   // upper half block, the range's last code
        {0xB2, false},  // dark shade, just before the range
        {0xFB, false},  // square root, past it
    };
    for (const auto& [ch, joins] : cases) {
        put(m, 0, 0, ch, 0x0F);
        const con::Frame f = con::render(m);
        std::string eighth, ninth;
        for (int y = 0; y < 16; ++y) {
            eighth += f.at(7, y) == 15 ? '#' : '.';
            ninth += f.at(8, y) == 15 ? '#' : '.';
        }
        ASSERT_NE(eighth.find('#'), std::string::npos) << "code " << int(ch);
        EXPECT_EQ(ninth, joins ? eighth : std::string(16, '.')) << "code " << int(ch);
    }
}

TEST(Monitor, BlinkingCharactersAndTheCursor) {
    Machine m;
    put(m, 3, 2, 0xDB, 0x9E);  // blinking yellow block on blue
    put(m, 10, 5, ' ', 0x4A);  // the cursor's cell: green on red
    m.gotoxy(11, 6);
    struct Case {
        int cursor_type;
        BlinkPhase phase;
        uint8_t block;                  // the blinking cell's colour
        std::vector<int> cursor_lines;  // lines of the cursor's cell in green
    };
    const Case cases[] = {
        {2, {true, true}, 14, {13, 14}},
        {2, {false, true}, 1, {13, 14}},
        {2, {true, false}, 14, {}},
        {0, {true, true}, 14, {}},
        {1, {false, true}, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        m.setcursortype(c.cursor_type);
        const con::Frame f = con::render(m, c.phase);
        EXPECT_EQ(f.at(3 * 9 + 4, 2 * 16 + 7), c.block);
        std::vector<int> lines;
        for (int y = 0; y < 16; ++y) {
            const uint8_t px = f.at(10 * 9 + 4, 5 * 16 + y);
            if (px == 10)
                lines.push_back(y);
            else
                EXPECT_EQ(px, 4);
            EXPECT_EQ(f.at(10 * 9 + 8, 5 * 16 + y), 4) << "the ninth column of a space stays blank";
        }
        EXPECT_EQ(lines, c.cursor_lines) << "cursor type " << c.cursor_type;
    }
}

void gc(con::Vga& v, int index, uint8_t value) {
    v.out(con::port_gc_index, static_cast<uint8_t>(index));
    v.out(con::port_gc_data, value);
}

TEST(Monitor, GraphicsModesShowTheVgaMemoryPixelForPixel) {
    Machine m;
    m.setmode(con::mode_vga320);
    // Mode 13h: a byte a pixel, all 256 colours; the last line's last pixel too.
    for (uint32_t i = 0; i < 256; ++i) m.vga().write(320 * 7 + 30 + i, static_cast<uint8_t>(i));
    m.vga().write(63999, 200);
    con::Frame f = con::render(m);
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 200);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(f.at(30 + i, 7), i);
    EXPECT_EQ(f.at(29, 7), 0);
    EXPECT_EQ(f.at(319, 199), 200);

    // Mode 12h: colours 1..8 in the eight pixels of byte 2 of line 479.
    m.setmode(con::mode_vga640);
    con::Vga& v = m.vga();
    const uint32_t at = 479 * 80 + 2;
    gc(v, con::gc_mode, 2);
    for (int b = 0; b < 8; ++b) {
        gc(v, con::gc_bit_mask, static_cast<uint8_t>(0x80 >> b));
        v.read(at);
        v.write(at, static_cast<uint8_t>(b + 1));
    }
    f = con::render(m, {false, false});  // no blink in the graphics modes
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 480);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(f.at(16 + x, 479), x + 1);
    EXPECT_EQ(f.at(15, 479), 0);
    EXPECT_EQ(f.at(24, 479), 0);
    EXPECT_EQ(std::count(f.pixels.begin(), f.pixels.end(), 0), 640 * 480 - 8);

    m.setmode(con::mode_text);
    EXPECT_EQ(con::render(m).width, 720);
}

TEST(Monitor, BlinkFollowsTheSeventyHertzRefresh) {
    // Cursor: 8 refreshes on, 8 off. Characters: 16 on, 16 off.
    const std::pair<double, BlinkPhase> cases[] = {
        {0, {true, true}},
        {114, {true, true}},
        {115, {true, false}},
        {229, {false, true}},
        {343, {false, false}},
        {458, {true, true}},
        {70'000 + 229, {false, true}},
    };
    for (const auto& [ms, phase] : cases)
        EXPECT_EQ(con::blink_phase(milliseconds(static_cast<long>(ms))), phase) << ms << " ms";
    const auto wait = con::until_next_blink(milliseconds(100));
    EXPECT_EQ(con::blink_phase(milliseconds(100) + wait), (BlinkPhase{true, false}));
    EXPECT_EQ(con::blink_phase(milliseconds(100) + wait - std::chrono::nanoseconds(1)),
              (BlinkPhase{true, true}));
}

TEST(Monitor, StandardVgaColours) {
    auto rgb = [](con::Rgb c) { return uint32_t(c.r) << 16 | c.g << 8 | c.b; };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(rgb(con::vga_palette[i]), vtest::vga_colours[i]) << "colour " << i;
    // Mode 13h's other entries: grey ramp, hue rings, the black tail.
    const std::pair<int, uint32_t> more[] = {
        {16, 0x000000},  {23, 0x616161},  {31, 0xFFFFFF},  {32, 0x0000FF},
        {36, 0xFF00FF},  {40, 0xFF0000},  {44, 0xFFFF00},  {48, 0x00FF00},
        {52, 0x00FFFF},  {55, 0x0041FF},  {57, 0x9E7DFF},  {104, 0x000071},
        {200, 0x202041}, {247, 0x2C3041}, {248, 0x000000}, {255, 0x000000},
    };
    for (const auto& [i, want] : more) EXPECT_EQ(rgb(con::vga_palette[i]), want) << "entry " << i;
}

// A blinking letter in colours of its own hides in the blink's second
// phase, as one in its attribute's colours does; with iCE colours it never
// blinks.
TEST(Monitor, LettersInColoursOfTheirOwnBlinkToo) {
    const uint8_t cells[4] = {0xDB, 0x8F, 0xDB, 0x0F};  // a blinking block, a steady one
    con::TextLook look;
    look.columns = 2;
    look.cellcolours = {0x102030, 0x405060, 0x102030, 0x405060};
    for (const bool ice : {false, true})
        for (const bool on : {true, false}) {
            look.ice = ice;
            con::Frame f;
            con::render_cells(cells, 1, on, look, f);
            const int width = f.width / 2;
            EXPECT_EQ(f.rgb[4], on || ice ? 0x102030u : 0x405060u) << ice << on;
            EXPECT_EQ(f.rgb[static_cast<std::size_t>(width) + 4], 0x102030u) << ice << on;
        }
}

}  // namespace