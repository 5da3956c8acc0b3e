// The VGA's blink toggle and DAC as the terminal display shows them, fed into
// a real terminal emulator: bright backgrounds in place of blinking on every
// terminal, the DAC's colours where the terminal has them (24-bit exactly,
// 256 colours the nearest, 16 colours each number's own), in text mode and
// in the graphics modes' blocks; a change redrawn, no change sending nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "console/pc/machine.h"
#include "console/terminal/painter.h"
#include "console/terminal/sixel.h"
#include "support/emulator.h"
#include "support/run.h"
#include "support/tmux.h"
#include "support/vga_colours.h"
#include "support/vga_paint.h"

namespace {

using con::Machine;
using con::TermCaps;
using con::TermColours;
using con::TermPainter;
using vtest::Emulator;

const TermColours depths[] = {TermColours::truecolour, TermColours::palette256,
                              TermColours::ansi16};
const char* depth_name(TermColours d) {
    return d == TermColours::truecolour ? "24-bit" : d == TermColours::palette256 ? "256" : "16";
}

constexpr auto blink_half = std::chrono::microseconds(16 * 1'000'000 / 70);

// The xterm 256-colour palette's entry nearest a colour (least squared
// distance), by the palette's definition: a 6x6x6 cube of the levels 0, 95,
// 135, 175, 215 and 255 from entry 16, greys 8 + 10k from 232. The emulator
// shows that entry in its own colour for it.
uint32_t nearest_in(const Emulator& e, uint32_t rgb) {
    constexpr int level[6] = {0, 95, 135, 175, 215, 255};
    int best = 16;
    long best_d = -1;
    for (int i = 16; i < 256; ++i) {
        const int c = i - 16;
        const int r = i >= 232 ? 8 + 10 * (i - 232) : level[c / 36];
        const int g = i >= 232 ? r : level[c / 6 % 6], b = i >= 232 ? r : level[c % 6];
        long d = 0;
        for (auto [want, have] :
             {std::pair{int(rgb >> 16 & 0xFF), r}, std::pair{int(rgb >> 8 & 0xFF), g},
              std::pair{int(rgb & 0xFF), b}})
            d += long(want - have) * (want - have);
        if (best_d < 0 || d < best_d) best_d = d, best = i;
    }
    return e.palette(best);
}

// What a terminal of this depth shows for colour `number`, which the DAC
// makes `dac`.
uint32_t expected(const Emulator& e, TermColours depth, int number, uint32_t dac) {
    if (depth == TermColours::ansi16) return vtest::vga_colours[number & 15];
    return depth == TermColours::truecolour ? dac : nearest_in(e, dac);
}

void set_dac(Machine& m, int entry, int r, int g, int b) {
    m.vga().out(0x3C8, static_cast<uint8_t>(entry));
    for (int v : {r, g, b}) m.vga().out(0x3C9, static_cast<uint8_t>(v));
}

uint32_t dac_rgb(const Machine& m, int entry) { return con::rgb24(m.vga().dac().colour(entry)); }

struct Terminal {
    explicit Terminal(TermColours depth) : caps{depth, true, false} {}
    // One frame at `half` halves of the blink from the start, fed in; its bytes.
    std::string frame(const Machine& m, int half) {
        std::string out;
        painter.paint(m, epoch + half * blink_half, size, caps, out);
        e.feed(out);
        return out;
    }
    TermCaps caps;
    con::TermSize size{100, 30};
    TermPainter::Clock::time_point epoch = TermPainter::Clock::now();
    TermPainter painter{epoch};
    Emulator e;
};

TEST(TerminalVgaLook, BlinkOffGivesBrightBackgroundsAndNothingBlinks) {
    for (TermColours depth : depths) {
        SCOPED_TRACE(depth_name(depth));
        Machine m;
        m.setcursortype(0);
        for (int i = 0; i < 2000; ++i) {
            const uint8_t cell[2] = {'A', static_cast<uint8_t>(i)};
            m.vramcopy(static_cast<std::size_t>(i) * 2, cell, 2);
        }
        m.vga().setblink(false);
        Terminal t(depth);
        t.frame(m, 0);
        EXPECT_FALSE(t.painter.blinking());
        EXPECT_EQ(t.frame(m, 1), "") << "the other half of the blink changes nothing";
        int wrong = 0;
        for (int i = 0; i < 2000; ++i) {
            const Emulator::Cell got = t.e.at(i / 80, i % 80);
            const int fg = i & 15, bg = (i >> 4) & 15;
            wrong += got.glyph != U'A' || got.blink ||
                     got.fg != expected(t.e, depth, fg, vtest::vga_colours[fg]) ||
                     got.bg != expected(t.e, depth, bg, vtest::vga_colours[bg]);
        }
        EXPECT_EQ(wrong, 0);

        // Blink on again: the same bit blinks the letter over the dark colour.
        m.vga().setblink(true);
        t.frame(m, 1);
        EXPECT_TRUE(t.painter.blinking());
        const Emulator::Cell c = t.e.at(0xC7 / 80, 0xC7 % 80);
        EXPECT_EQ(c.glyph, U' ') << "hidden in this half";
        EXPECT_EQ(c.bg, expected(t.e, depth, 4, vtest::vga_colours[4]));
    }
}

TEST(TerminalVgaLook, TextShowsTheDacsColoursWhereTheTerminalHasThem) {
    for (TermColours depth : depths) {
        SCOPED_TRACE(depth_name(depth));
        Machine m;
        m.setcursortype(0);
        for (int i = 0; i < 2000; ++i) {
            const uint8_t cell[2] = {'Z', static_cast<uint8_t>(i % 2 ? 0x1E : 0x70)};
            m.vramcopy(static_cast<std::size_t>(i) * 2, cell, 2);
        }
        Terminal t(depth);
        t.frame(m, 0);
        set_dac(m, 1, 10, 20, 30);
        set_dac(m, 14, 63, 31, 0);
        set_dac(m, 20, 63, 63, 63);  // no text colour: nothing to draw for it
        const std::string changed = t.frame(m, 0);
        EXPECT_EQ(changed.empty(), depth == TermColours::ansi16)
            << "sixteen colours show the colour numbers alone";
        int wrong = 0;
        for (int i = 0; i < 2000; ++i) {
            const Emulator::Cell got = t.e.at(i / 80, i % 80);
            const int fg = i % 2 ? 14 : 0, bg = i % 2 ? 1 : 7;
            wrong += got.glyph != U'Z' || got.fg != expected(t.e, depth, fg, dac_rgb(m, fg)) ||
                     got.bg != expected(t.e, depth, bg, dac_rgb(m, bg));
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(t.frame(m, 0), "") << "nothing changed since";
        set_dac(m, 20, 0, 0, 0);
        EXPECT_EQ(t.frame(m, 0), "") << "entry 20 is no text colour";
    }
}

// The colour a cell of half blocks shows in its upper half.
uint32_t upper_colour(const Emulator::Cell& c) {
    return c.glyph == U'▀' || c.glyph == U'█' ? c.fg : c.bg;
}

TEST(TerminalVgaLook, BlocksShowTheDacsColoursOfAll256Values) {
    for (TermColours depth : depths) {
        SCOPED_TRACE(depth_name(depth));
        Machine m;
        m.setmode(con::mode_vga320);
        vtest::paint(m.vga(), con::mode_vga320, [](int, int y) { return y < 100 ? 200 : 3; });
        Terminal t(depth);
        t.frame(m, 0);
        auto check = [&] {
            // Cells well inside each half of the picture, 100x30 cells of it.
            EXPECT_EQ(upper_colour(t.e.at(3, 50)), expected(t.e, depth, 200, dac_rgb(m, 200)));
            EXPECT_EQ(upper_colour(t.e.at(25, 50)), expected(t.e, depth, 3, dac_rgb(m, 3)));
        };
        check();
        set_dac(m, 200, 63, 31, 0);
        EXPECT_EQ(t.frame(m, 0).empty(), depth == TermColours::ansi16);
        check();
        EXPECT_EQ(t.frame(m, 0), "") << "nothing changed since";
    }
}

// An image shows the DAC's colours too: a change sends it again, nothing
// changed sends nothing.
TEST(TerminalVgaLook, ImagesAreSentAgainWhenTheDacChanges) {
    for (con::TermGraphics kind : {con::TermGraphics::kitty, con::TermGraphics::sixel}) {
        if (kind == con::TermGraphics::sixel && !con::sixel_available()) continue;
        SCOPED_TRACE(kind == con::TermGraphics::kitty ? "kitty" : "sixel");
        Machine m;
        m.setmode(con::mode_vga640);
        vtest::paint(m.vga(), con::mode_vga640, [](int x, int) { return x < 320 ? 9 : 0; });
        Terminal t(TermColours::truecolour);
        t.caps.graphics = kind;
        t.size = con::TermSize{100, 30, 8, 16};
        EXPECT_NE(t.frame(m, 0), "");
        EXPECT_EQ(t.frame(m, 0), "");
        set_dac(m, 9, 63, 31, 0);
        const std::string again = t.frame(m, 0);
        EXPECT_NE(again, "");
        if (kind == con::TermGraphics::sixel) {
            EXPECT_NE(again.find(";2;100;49;0"), std::string::npos) << "the new colour's register";
        }
        EXPECT_EQ(t.frame(m, 0), "");
    }
}

// The same frame in tmux, a terminal emulator of its own: the letters stand
// on the bright background in the DAC's colour, and none blinks.
TEST(TerminalVgaLook, TmuxShowsTheBrightBackgroundsAndTheDacsColours) {
    NEED_TMUX();
    Machine m;
    m.setcursortype(0);
    for (int i = 0; i < 2000; ++i) {
        const uint8_t cell[2] = {'A', 0xC7};
        m.vramcopy(static_cast<std::size_t>(i) * 2, cell, 2);
    }
    m.vga().setblink(false);
    set_dac(m, 7, 63, 31, 0);
    Terminal t(TermColours::truecolour);
    vtest::TempDir dir;
    dir.write("frame", t.frame(m, 0));
    vtest::Tmux tmux(dir.path());
    tmux.type("clear; cat frame; sleep 60");
    ASSERT_TRUE(tmux.wait([&] { return tmux.row(24).starts_with(std::string(80, 'A')); }))
        << tmux.screen();
    const std::string shown = tmux.screen(true);
    EXPECT_NE(shown.find("38;2;255;125;0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("48;2;255;85;85"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("48;2;170;0;0"), std::string::npos) << "no dark background: " << shown;
    EXPECT_EQ(shown.find("\x1b[5m"), std::string::npos) << "nothing blinks: " << shown;
    EXPECT_EQ(shown.find("\x1b[5;"), std::string::npos) << "nothing blinks: " << shown;
}

}  // namespace
