/*
 * Exercises tolvane::V_TeXT on a fixture console. The constructor puts the console in text mode 3
 * with a full-screen window, a hidden cursor at the origin and attribute 0x0F, and sets its own
 * fields to match. Each method then stores its argument in a field and applies it to the console
 * at once.
 */
#include "tolvane/VO_TEXT"

#include <gtest/gtest.h>

#include <cstring>

#include "support/console_fixture.h"

namespace {

class VText : public vtest::ConsoleTest {};

TEST_F(VText, ConstructionStartsTheDialogStateWhateverCameBefore) {
    struct Case {
        const char* name;
        int mode;
        bool page_kept;
    } cases[] = {
        {"already in colour text", 0x03, true},
        {"coming from VGA graphics", 0x13, false},
    };
    for (const auto& c : cases) {
        reset("");
        machine().textattr(0x9E);
        // Window coordinates are relative: gotoxy(7, 3) in a window starting at 10,5 is screen
        // column 16, row 7.
        machine().window(10, 5, 40, 20);
        machine().gotoxy(7, 3);
        machine().putch('Q');  // at column 16, row 7 of the screen
        machine().setcursortype(2);
        if (c.mode != 0x03) machine().setmode(c.mode);

        tolvane::V_TeXT t;
        EXPECT_EQ(machine().mode(), 3) << c.name;
        EXPECT_EQ(machine().win().left, 1);
        EXPECT_EQ(machine().win().top, 1);
        EXPECT_EQ(machine().win().right, 80);
        EXPECT_EQ(machine().win().bottom, 25);
        EXPECT_EQ(machine().cursor_col(), 0);
        EXPECT_EQ(machine().cursor_row(), 0);
        EXPECT_FALSE(machine().cursor_visible());
        EXPECT_EQ(machine().attr(), 0x0F) << c.name;
        // Q survives only when the machine never left text mode.
        EXPECT_EQ(cell(16, 7).ch == 'Q', c.page_kept) << c.name;

        // The fields mirror the console: mode 3, cursor 0, position 1,1, colour 15 on 0 without
        // blink, and no character or text held.
        EXPECT_EQ(t.mode, 3);
        EXPECT_EQ(t.cursor, 0);
        EXPECT_EQ(t.x, 1);
        EXPECT_EQ(t.y, 1);
        EXPECT_EQ(t.blink, 0);
        EXPECT_EQ(t.fc, 15);
        EXPECT_EQ(t.bc, 0);
        EXPECT_EQ(t.single, 0);
        EXPECT_EQ(t.words, nullptr);
    }
}

TEST_F(VText, ColourForTheEndWritesLightGreyOnBlack) {
    tolvane::V_TeXT t;
    machine().textattr(0xBE);  // blinking yellow on cyan
    // CoLoR takes blink, foreground and background. 0, 7, 0 gives attribute 0x07 whatever was set
    // before.
    t.CoLoR(0, 7, 0);
    EXPECT_EQ(t.blink, 0);
    EXPECT_EQ(t.fc, 7);
    EXPECT_EQ(t.bc, 0);
    EXPECT_EQ(machine().attr(), 0x07);
    con::putch('A');
    EXPECT_EQ(cell(1, 1).ch, 'A');
    EXPECT_EQ(cell(1, 1).attr, 0x07);
}

TEST_F(VText, TheOtherMethodsKeepTheirValueAndApplyIt) {
    tolvane::V_TeXT t;
    t.WiNDoW(5, 5, 30, 10);
    // CooR is relative to the window from WiNDoW, so 3,2 in a window at 5,5 is screen column 7,
    // row 6. Foreground 10 on background 1 gives attribute 0x1A.
    t.CooR(3, 2);
    t.FoRe(10);
    t.BaCK(1);
    t.oNe('x');
    EXPECT_EQ(cell(7, 6).ch, 'x');
    EXPECT_EQ(cell(7, 6).attr, 0x1A);
    EXPECT_EQ(t.x, 3);
    EXPECT_EQ(t.y, 2);
    EXPECT_EQ(t.single, 'x');

    // Text is shown as it stands, never read as a format.
    t.WoRD("50% %s%n");
    // The text follows on after the x at column 7, and words holds the same characters.
    EXPECT_EQ(row_text(6, 8, 15), "50% %s%n");
    EXPECT_STREQ(t.words, "50% %s%n");

    t.CuRSoR(2);
    EXPECT_TRUE(machine().cursor_visible());
    t.WiNDoW(1, 1, 80, 25);
    ScreenImage img;
    img.fill(Cell{'#', 0x4E});
    // SCReeN copies a full 80 by 25 cell image into the window, down to the bottom-right cell.
    t.SCReeN(1, 1, 80, 25, img.data());
    EXPECT_EQ(cell(80, 25).ch, '#');
    EXPECT_EQ(cell(80, 25).attr, 0x4E);
}

}  // namespace
