// The page printed back on the main screen at the end, fed into a real
// terminal emulator: the page as it stood, within the buffer reserved for it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "console/pc/cp437.h"
#include "console/terminal/frame.h"
#include "console/terminal/frame_fixture.h"
#include "console/terminal/glyphs.h"
#include "murvex/viewer/menuscreen.h"
#include "support/busy_page.h"
#include "support/emulator.h"
#include "support/vga_colours.h"

namespace {

using namespace frame_tests;

TEST(TerminalFrame, PrintbackLeavesThePageOnTheMainScreen) {
    // The farewell: two lines at the top, a blinking cell, a blue bar, blank below.
    Vram v = page_of(' ', 0x02);
    const char* l1 = "Vorkadelic";
    const char* l2 = "murvex vers 4.0";
    for (int c = 0; l1[c]; ++c) put(v, c, 0, uint8_t(l1[c]), 0x02);
    for (int c = 0; l2[c]; ++c) put(v, c, 1, uint8_t(l2[c]), 0x08);
    put(v, 20, 1, 0xDB, 0x8C);
    for (int c = 0; c < 5; ++c) put(v, c, 3, ' ', 0x10);

    for (TermColours depth : depths) {
        Emulator e;
        e.feed("$ murvex\r\n");
        std::string out;
        out.reserve(con::printback_max_bytes);
        con::encode_printback(v.data(), TermCaps{depth, true, false}, out);
        e.feed(out);
        auto text = [&](int row, int from, int n) {
            std::string s;
            for (int c = from; c < from + n; ++c) {
                char32_t g = e.at(row, c).glyph;
                s += g ? char(g) : '.';
            }
            return s;
        };
        EXPECT_EQ(text(1, 0, 12), "Vorkadelic..");
        EXPECT_EQ(e.at(1, 0).fg, expected_rgb(e, depth, 2));
        EXPECT_EQ(e.at(1, 0).bg, expected_rgb(e, depth, 0));
        EXPECT_EQ(text(2, 0, 16), "murvex vers 4.0 ");
        EXPECT_EQ(e.at(2, 0).fg, expected_rgb(e, depth, 8));
        EXPECT_EQ(e.at(2, 20).glyph, U'█');
        EXPECT_TRUE(e.at(2, 20).blink);
        EXPECT_FALSE(e.at(2, 19).blink);
        EXPECT_EQ(e.at(4, 4).bg, expected_rgb(e, depth, 1)) << "a coloured blank counts";
        EXPECT_EQ(e.at(4, 5).bg, Emulator::default_bg)
            << "blank cells at a line's end are left out";
        EXPECT_EQ(e.cursor_row(), 5) << "blank rows at the foot are left out";
        EXPECT_EQ(e.cursor_col(), 0);
    }
}

TEST(TerminalFrame, PrintbackStaysWithinTheReservedBuffer) {
    const Vram v = busy_page(3);
    std::string out;
    out.reserve(con::printback_max_bytes);
    const std::size_t cap = out.capacity();
    con::encode_printback(v.data(), TermCaps{TermColours::truecolour, true, false}, out);
    EXPECT_EQ(out.capacity(), cap);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 25) << "the whole busy page fits";

    std::string small;
    small.reserve(1000);
    const std::size_t small_cap = small.capacity();
    con::encode_printback(v.data(), TermCaps{TermColours::truecolour, true, false}, small);
    EXPECT_EQ(small.capacity(), small_cap) << "a short buffer gets fewer rows, never a new one";
}

// A page left with the blink switched off and colours of its own is printed
// as it stood: bit 7 a bright background, nothing blinking, the DAC's
// colours where the terminal has them; a row of nothing but a bright
// background still counts.
TEST(TerminalFrame, PrintbackKeepsTheBlinkToggleAndTheDac) {
    Vram v = page_of(' ', 0x00);
    put(v, 0, 0, 'A', 0xC7);
    put(v, 0, 1, ' ', 0x80);
    con::PageColours look;
    look.ice = true;
    look.colours[7] = 0xFF8000;
    for (TermColours depth : depths) {
        SCOPED_TRACE(int(depth));
        Emulator e;
        std::string out;
        out.reserve(con::printback_max_bytes);
        con::encode_printback(v.data(), TermCaps{depth, true, false}, out, look);
        e.feed(out);
        EXPECT_EQ(e.at(0, 0).glyph, U'A');
        EXPECT_FALSE(e.at(0, 0).blink);
        EXPECT_EQ(e.at(0, 0).bg, expected_rgb(e, depth, 12));
        EXPECT_EQ(e.at(1, 0).bg, expected_rgb(e, depth, 8));
        EXPECT_EQ(e.cursor_row(), 2) << "the bright blank's row is printed";
        if (depth == TermColours::truecolour) {
            EXPECT_EQ(e.at(0, 0).fg, 0xFF8000u);
        }
        if (depth == TermColours::ansi16) {
            EXPECT_EQ(e.at(0, 0).fg, expected_rgb(e, depth, 7));
        }
    }
}

}  // namespace
