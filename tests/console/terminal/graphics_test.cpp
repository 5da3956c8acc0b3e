// The terminal display's graphics frames: which way the picture goes, what a
// frame sends after the last, and the way back to text mode leaving nothing of
// the picture behind.
#include "console/terminal/graphics.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "console/terminal/kitty.h"
#include "console/terminal/sixel.h"
#include "support/emulator.h"
#include "support/vga_paint.h"

namespace {

using con::GraphicsScreen;
using con::TermCaps;
using con::TermColours;
using con::TermGraphics;
using con::TermSize;
using vtest::Emulator;

TermCaps caps_for(TermGraphics g, bool sync = false) {
    TermCaps c{TermColours::truecolour, true, sync};
    c.graphics = g;
    return c;
}

// gfx is taken by reference because GraphicsScreen remembers what it last sent: a repeated
// unchanged frame comes back empty.
std::string frame(GraphicsScreen& s, const con::Vga& vga, const TermSize& size,
                  const TermCaps& caps) {
    std::string out;
    s.frame(vga, size, caps, out);
    return out;
}

bool has(const std::string& s, const std::string& what) {
    return s.find(what) != std::string::npos;
}

// These are the only glyphs a block picture may leave in its cells: the upper and lower halves,
// the full block, and a space.
bool block_glyph(char32_t g) { return g == U'▀' || g == U'▄' || g == U'█' || g == U' '; }

// A text page, then a block picture, then text again, in a 100x30 emulator larger than the 80x25
// page. Every cell outside the picture, and later outside the page, must be empty on the default
// background.
TEST(TerminalGraphics, TextToBlocksAndBackLeavesNothingBehind) {
    std::array<uint8_t, 4000> text;
    for (int i = 0; i < 2000; ++i) text[2 * i] = 'X', text[2 * i + 1] = 0x1F;
    const TermCaps caps = caps_for(TermGraphics::blocks);
    const TermSize size{100, 30};
    Emulator e(30, 100);
    // Shell text runs past column 80 with a blue background left set. The graphics frame must take
    // it away along with the text page.
    e.feed("\x1b[44mthe shell's last words, well beyond column 80");
    std::string out;
    con::encode_frame(con::TermScreen::unknown(), con::page_from_text(text.data(), true), caps,
                      out);
    e.feed(out);

    con::Vga vga;
    vtest::paint_random(vga, con::mode_vga320, 3);
    GraphicsScreen gfx;
    e.feed(frame(gfx, vga, size, caps));
    // Gives the cell area the block picture takes. Every cell outside it is checked to be empty.
    const con::ScreenFit f = con::fit_blocks(size);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 100; ++c) {
            const bool inside =
                c >= f.col && c < f.col + f.cols && r >= f.row && r < f.row + f.rows;
            const Emulator::Cell cell = e.at(r, c);
            if (inside)
                ASSERT_TRUE(block_glyph(cell.glyph)) << c << "," << r;
            else
                ASSERT_TRUE(cell.glyph == 0 && cell.bg == Emulator::default_bg)
                    << "text left beside the picture at " << c << "," << r;
        }

    // Back in text mode the display draws the page afresh.
    std::array<uint8_t, 4000> menu;
    for (int i = 0; i < 2000; ++i) menu[2 * i] = i % 80 < 40 ? 'm' : ' ', menu[2 * i + 1] = 0x07;
    out.clear();
    // out was cleared first, so an empty result shows that leave() adds nothing for blocks. The
    // text frame from TermScreen::unknown() then redraws the screen.
    gfx.leave(caps, out);
    EXPECT_EQ(out, "") << "block characters go with the clear";
    con::encode_frame(con::TermScreen::unknown(), con::page_from_text(menu.data(), true), caps,
                      out);
    e.feed(out);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 100; ++c) {
            const Emulator::Cell cell = e.at(r, c);
            if (r < 25 && c < 80) {
                const bool m = c < 40;
                ASSERT_TRUE(m ? cell.glyph == U'm' : (cell.glyph == 0 || cell.glyph == U' '))
                    << c << "," << r;
                // Attribute 0x07 has background 0, whose truecolour RGB is 0.
                ASSERT_EQ(cell.bg, 0u) << c << "," << r;
            } else {
                ASSERT_TRUE(cell.glyph == 0 && cell.bg == Emulator::default_bg)
                    << "picture left beside the page at " << c << "," << r;
            }
        }
}

// The third and fourth TermSize values give the cell's pixel size. Only kitty or sixel with those
// known must send an image; every other case must fall back to ▀ blocks.
TEST(TerminalGraphics, ImagesOnlyWhereTheTerminalTakesThemAndItsCellsAreKnown) {
    con::Vga vga;
    vtest::paint_random(vga, con::mode_vga640, 4);
    struct Case {
        TermGraphics graphics;
        TermSize size;
        const char* sent;  // the image's first bytes; null: block characters
    } cases[] = {
        {TermGraphics::blocks, {100, 30, 10, 20}, nullptr},
        {TermGraphics::kitty, {100, 30, 10, 20}, "\x1b_Ga=T,"},
        {TermGraphics::kitty, {100, 30}, nullptr},  // cell size unknown
        {TermGraphics::sixel, {100, 30, 10, 20}, con::sixel_available() ? "\x1bP" : nullptr},
        {TermGraphics::sixel, {100, 30}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.graphics));
        if (c.graphics == TermGraphics::sixel && !con::sixel_available()) continue;
        GraphicsScreen gfx;
        const std::string out = frame(gfx, vga, c.size, caps_for(c.graphics));
        if (c.sent) {
            EXPECT_TRUE(has(out, c.sent));
            EXPECT_FALSE(has(out, "▀")) << "an image, not characters";
        } else {
            EXPECT_TRUE(has(out, "▀"));
            EXPECT_FALSE(has(out, "\x1b_G") || has(out, "\x1bP")) << "no image escape at all";
        }
    }
}

// Four frames share one GraphicsScreen. The first clears and sends, a repeat sends nothing, a
// changed byte resends without clearing, and after leave() the next frame clears again.
TEST(TerminalGraphics, KittyFramesReplaceTheirImageAndLeaveTakesItAway) {
    con::Vga vga;
    vtest::paint_random(vga, con::mode_vga320, 5);
    const TermSize size{100, 30, 10, 20};  // the picture in cells 10-89
    const TermCaps caps = caps_for(TermGraphics::kitty, true);
    GraphicsScreen gfx;

    const std::string first = frame(gfx, vga, size, caps);
    // Each image is sent after the last one is deleted and the cursor moves to row 1, column 11,
    // the picture's first cell (column 10 counted from 0).
    const std::string image_start = std::string(con::kitty_image_delete) + "\x1b[1;11H\x1b_Ga=T,";
    EXPECT_TRUE(first.starts_with("\x1b[?2026h\x1b[0m\x1b[?25l\x1b[H\x1b[2J" + image_start))
        << first.substr(0, 80);
    EXPECT_TRUE(first.ends_with("\x1b\\\x1b[?2026l"));

    EXPECT_TRUE(frame(gfx, vga, size, caps).empty()) << "an unchanged screen costs nothing";

    // Changes one byte of the screen's memory to 9, enough for the next frame to differ.
    vga.write(100 * 320 + 160, 9);
    const std::string next = frame(gfx, vga, size, caps);
    EXPECT_TRUE(next.starts_with("\x1b[?2026h" + image_start)) << "the old image goes, no clear";

    std::string out;
    gfx.leave(caps, out);
    EXPECT_EQ(out, con::kitty_image_delete);
    EXPECT_TRUE(has(frame(gfx, vga, size, caps), "\x1b[2J")) << "afresh after leaving";

    // The terminal stops telling its cell size: block characters, the image gone.
    const std::string blocks = frame(gfx, vga, TermSize{100, 30}, caps);
    EXPECT_TRUE(blocks.starts_with(con::kitty_image_delete)) << blocks.substr(0, 40);
    EXPECT_TRUE(has(blocks, "\x1b[2J") && has(blocks, "▀"));
}

// The number after `key` in s, or -1.
long number_after(const std::string& s, const std::string& key) {
    // strtol reads the digits right after key. If none follow, it gives 0, not -1.
    const std::size_t at = s.find(key);
    return at == std::string::npos ? -1 : std::strtol(s.c_str() + at + key.size(), nullptr, 10);
}

// A terminal that tells 65535x65535 pixels gets a picture no larger than the
// largest screen's, kitty and sixel alike.
TEST(TerminalGraphics, AHugeToldSizeGivesAnImageNoLargerThanTheLargestScreen) {
    con::Vga vga;
    vtest::paint_random(vga, con::mode_vga320, 7);
    // 8K's pixels as RGB in base64, and room for the commands around them.
    constexpr std::size_t most = std::size_t{7680} * 4320 * 4 + (1 << 20);
    for (TermGraphics g : {TermGraphics::kitty, TermGraphics::sixel}) {
        if (g == TermGraphics::sixel && !con::sixel_available()) continue;
        SCOPED_TRACE(int(g));
        GraphicsScreen gfx;
        const std::string out =
            frame(gfx, vga, TermSize{100, 30, 65535 / 100, 65535 / 30}, caps_for(g));
        EXPECT_LE(out.size(), most);
        const bool kitty = g == TermGraphics::kitty;
        // kitty's width follows ",s=" and its height ",v=". Sixel's raster attributes read
        // "1;1;width;height, so its height is looked up after the width found.
        const long w = number_after(out, kitty ? ",s=" : "\"1;1;"),
                   h = number_after(out, kitty ? ",v=" : "\"1;1;" + std::to_string(w) + ";");
        EXPECT_GT(w, 1000) << "still as large as a screen allows";
        EXPECT_LE(w, con::largest_screen_width);
        EXPECT_GT(h, 700);
        EXPECT_LE(h, con::largest_screen_height);
    }
}

// With 10x20 cells, the sixel goes after clearing, at row 1, column 12 (1-based), and the raster
// gives its exact pixel size.
TEST(TerminalGraphics, SixelKeepsTheBottomRowFree) {
    if (!con::sixel_available()) GTEST_SKIP() << "built without libchafa";
    con::Vga vga;
    vtest::paint_random(vga, con::mode_vga640, 6);
    const TermCaps caps = caps_for(TermGraphics::sixel);
    const TermSize size{100, 30, 10, 20};
    GraphicsScreen gfx;
    const std::string out = frame(gfx, vga, size, caps);
    // 29 rows of 20 pixels: 576 pixel lines (96 bands) in rows 0-28, 768 wide
    // in the 77 cells from column 11.
    EXPECT_TRUE(out.starts_with("\x1b[0m\x1b[?25l\x1b[H\x1b[2J\x1b[1;12H\x1bP"))
        << out.substr(0, 40);
    EXPECT_TRUE(has(out, "\"1;1;768;576#"));
    EXPECT_TRUE(out.ends_with("\x1b\\"));
    std::string leave;
    gfx.leave(caps, leave);
    EXPECT_EQ(leave, "") << "sixel pixels are cells' contents: the clear takes them";
}

}  // namespace
