/*
 * Checks the text-mode Machine on its own: control codes and the cursor, wrapping and scrolling
 * inside a window, the attribute formulas, refused cursor moves and windows, mode changes, and
 * direct writes to video memory. wherex and wherey answer 1-based positions within the window,
 * while cell, cursor_col and cursor_row use 0-based screen positions; text converts from the first
 * kind to the second.
 */
#include "console/pc/machine.h"

#include <gtest/gtest.h>

namespace {

using con::Machine;

// Row and both columns are 1-based screen positions, and the columns are inclusive: text(m, 24,
// 79, 80) reads cell(78, 23) and cell(79, 23).
std::string text(const Machine& m, int row, int from, int to) {
    std::string s;
    for (int c = from; c <= to; ++c) s += static_cast<char>(m.cell(c - 1, row - 1).ch);
    return s;
}

void put(Machine& m, const std::string& s) {
    for (unsigned char c : s) m.putch(c);
}

TEST(Machine, ControlCodesMoveTheCursorAndWriteNothing) {
    Machine m;
    m.textattr(0x1E);
    put(m, "abc");
    EXPECT_EQ(m.wherex(), 4);
    m.putch(8);  // one left, nothing erased
    EXPECT_EQ(m.wherex(), 3);
    EXPECT_EQ(text(m, 1, 1, 3), "abc");
    m.putch(10);  // one row down, same column
    EXPECT_EQ(m.wherex(), 3);
    EXPECT_EQ(m.wherey(), 2);
    m.putch(13);
    EXPECT_EQ(m.wherex(), 1);
    EXPECT_EQ(m.wherey(), 2);
    EXPECT_TRUE(m.putch(7));
    EXPECT_EQ(m.beeps, 1u);
    EXPECT_EQ(m.wherex(), 1);
    // Row 2, column 1, where the cursor stands after the carriage return.
    EXPECT_EQ(m.cell(0, 1).ch, ' ');  // the bell left no glyph
    EXPECT_EQ(m.cell(0, 0).attr, 0x1E);
}

TEST(Machine, BackspaceStopsAtTheWindowsLeftEdge) {
    Machine m;
    m.window(10, 5, 20, 8);
    m.putch(8);
    EXPECT_EQ(m.wherex(), 1);
    // wherex counts within the window; cursor_col is the 0-based screen column, 10 - 1 = 9.
    EXPECT_EQ(m.cursor_col(), 9);
}

TEST(Machine, WrapsAtTheRightEdgeAndScrollsAtTheBottom) {
    Machine m;
    m.window(1, 1, 80, 25);
    m.textattr(0x07);
    put(m, "top");
    m.gotoxy(79, 25);
    m.textattr(0x4F);
    put(m, "XY");  // Y in the last cell: the window scrolls, cursor on a fresh row
    EXPECT_EQ(m.wherex(), 1);
    EXPECT_EQ(m.wherey(), 25);
    EXPECT_EQ(text(m, 24, 79, 80), "XY");
    EXPECT_EQ(text(m, 1, 1, 3), "   ");   // "top" scrolled away
    EXPECT_EQ(m.cell(0, 24).attr, 0x4F);  // the new row is blank in the current attribute
    EXPECT_EQ(m.cell(0, 24).ch, ' ');
}

TEST(Machine, ScrollingStaysInsideTheWindow) {
    Machine m;
    m.textattr(0x07);
    // All but the last cell is filled, so the fill never wraps past the foot of the screen and
    // scrolls it.
    put(m, std::string(80 * 25 - 1, '#'));  // fill all but the last cell
    m.window(11, 3, 20, 4);
    m.textattr(0x20);
    // 0123456789 fills row 3 and abcdefghij fills row 4. K then wraps at the window's foot, so
    // both rows move up one, leaving abcdefghij on row 3 and KLM on a fresh row 4, with the cursor
    // after M.
    put(m, "0123456789abcdefghijKLM");  // 23 characters into a 10x2 window
    EXPECT_EQ(text(m, 3, 11, 20), "abcdefghij");
    EXPECT_EQ(text(m, 4, 11, 20), "KLM       ");
    EXPECT_EQ(text(m, 3, 10, 10), "#");
    EXPECT_EQ(text(m, 3, 21, 21), "#");
    EXPECT_EQ(text(m, 2, 11, 20), "##########");
    EXPECT_EQ(text(m, 5, 11, 20), "##########");
    EXPECT_EQ(m.wherex(), 4);
    EXPECT_EQ(m.wherey(), 2);
    // A line feed at the window's foot scrolls it and keeps the column.
    m.putch(10);
    EXPECT_EQ(text(m, 3, 11, 20), "KLM       ");
    EXPECT_EQ(m.wherex(), 4);
}

// Every case fits textcolor as (attr & 0x70) | (c & 0x8F) and textbackground as (attr & 0x8F) |
// ((c << 4) & 0x70). For 0x1E and 4 that gives 0x10 | 0x04 = 0x14 and 0x0E | 0x40 = 0x4E.
TEST(Machine, TextColourFormulas) {
    struct Case {
        int attr, colour, after_textcolor, after_textbackground;
    } cases[] = {
        {0x00, 15, 0x0F, 0x70},  // background 15*16 keeps only bits 4-6
        {0x1E, 4, 0x14, 0x4E},
        {0x7F, 0x80 + 2, 0xF2, 0x2F},  // textcolor takes the blink bit from c
        {0xF7, 16 + 5, 0x75, 0xD7},
    };
    for (const auto& c : cases) {
        Machine m;
        m.textattr(c.attr);
        m.textcolor(c.colour);
        EXPECT_EQ(m.attr(), c.after_textcolor) << "textcolor " << c.colour << " on " << c.attr;
        m.textattr(c.attr);
        m.textbackground(c.colour);
        EXPECT_EQ(m.attr(), c.after_textbackground)
            << "textbackground " << c.colour << " on " << c.attr;
    }
}

TEST(Machine, GotoxyOutsideTheWindowIsIgnored) {
    Machine m;
    m.window(5, 5, 14, 9);
    m.gotoxy(3, 2);
    // The window's origin (5, 5) is screen column and row 4, 0-based. Position (3, 2) adds 2 and
    // 1, giving column 6 and row 5.
    EXPECT_EQ(m.cursor_col(), 6);
    EXPECT_EQ(m.cursor_row(), 5);
    // The window is 10 wide and 5 high, so x 11 and y 6 are one past its edge, and 0 or less is
    // before it.
    for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {11, 1}, {1, 6}, {-3, -3}}) {
        m.gotoxy(x, y);
        EXPECT_EQ(m.wherex(), 3);
        EXPECT_EQ(m.wherey(), 2);
    }
}

TEST(Machine, WindowClearAndImpossibleWindows) {
    Machine m;
    m.textattr(0x1F);
    m.window(2, 2, 3, 3);
    m.clearwindow();
    // Window (2, 2)-(3, 3) covers the 0-based cells (1, 1) to (2, 2); the cells beside it keep
    // 0x07.
    EXPECT_EQ(m.cell(1, 1).attr, 0x1F);
    EXPECT_EQ(m.cell(2, 2).attr, 0x1F);
    EXPECT_EQ(m.cell(0, 0).attr, 0x07);
    EXPECT_EQ(m.cell(3, 3).attr, 0x07);
    m.window(5, 1, 4, 25);  // left past right: refused
    m.window(1, 1, 81, 25);
    EXPECT_EQ(m.win().left, 2);
    EXPECT_EQ(m.win().right, 3);
}

TEST(Machine, TextmodeClearsOnlyOnAModeChange) {
    Machine m;
    put(m, "keep");
    m.textmode(3);
    EXPECT_EQ(text(m, 1, 1, 4), "keep");
    m.setmode(0x13);
    m.textmode(3);
    EXPECT_EQ(m.mode(), 3);
    EXPECT_EQ(text(m, 1, 1, 4), "    ");
}

TEST(Machine, BlockCopiesAndPuttextLeaveTheCursorAlone) {
    Machine m;
    m.gotoxy(7, 7);
    uint8_t row[160];
    for (int i = 0; i < 80; ++i) {
        row[2 * i] = static_cast<uint8_t>('A' + i % 26);
        row[2 * i + 1] = 0x2E;
    }
    m.vramcopy(160 * 24, row, 160);
    // Offset 3990 is cell 1995, which is row 24, column 75 (0-based). The 4000-byte page holds
    // only 10 more bytes, so cells 75 to 79 get A to E.
    m.vramcopy(3990, row, 160);  // runs past the page: the rest is dropped
    EXPECT_EQ(text(m, 25, 1, 3), "ABC");
    EXPECT_EQ(m.cell(79, 24).ch, 'A' + 4);
    ScreenImage img{};
    for (auto& c : img) c = Cell{'z', 0x10};
    m.puttext(1, 1, 80, 25, &img);
    EXPECT_EQ(m.cell(40, 12).ch, 'z');
    EXPECT_EQ(m.wherex(), 7);
    EXPECT_EQ(m.wherey(), 7);
}

}  // namespace
