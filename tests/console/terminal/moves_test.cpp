// Cursor moves, fed into a terminal emulator from where the cursor is to
// where it should go: each lands there, and none costs more than the
// absolute move that always works.
#include "console/terminal/moves.h"

#include <gtest/gtest.h>

#include <string>

#include "support/emulator.h"

namespace {

using vtest::Emulator;

TEST(TerminalMoves, EveryMoveLandsAndIsNoLongerThanAnAbsoluteOne) {
    const int rows[] = {0, 1, 2, 4, 5, 9, 10, 12, 23, 24};
    const int cols[] = {-1, 0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 14, 40, 78, 79};
    Emulator e;
    for (int fr : rows)
        for (int fc : cols)
            for (int r : rows)
                for (int c : cols) {
                    if (c < 0) continue;
                    // An unknown column: the cursor is somewhere on the row.
                    const int at = fc < 0 ? 37 : fc;
                    const con::CursorMove m = con::cursor_move(fr, fc, r, c);
                    e.feed("\x1b[" + std::to_string(fr + 1) + ";" + std::to_string(at + 1) + "H");
                    e.feed(std::string(m.view()));
                    ASSERT_EQ(e.cursor_row() * 100 + e.cursor_col(), r * 100 + c)
                        << "from " << fr << "," << fc << " to " << r << "," << c;
                    const std::string cup =
                        r == 0 && c == 0
                            ? "\x1b[H"
                            : "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
                    ASSERT_LE(m.n, cup.size())
                        << "from " << fr << "," << fc << " to " << r << "," << c;
                }
    // From nowhere known, the absolute move.
    EXPECT_EQ(con::cursor_move(-1, -1, 4, 9).view(), "\x1b[5;10H");
    EXPECT_EQ(con::cursor_move(-1, -1, 0, 0).view(), "\x1b[H");
    // The short ways: carriage return, line feed, backspace, relative.
    EXPECT_EQ(con::cursor_move(3, 40, 3, 0).view(), "\r");
    EXPECT_EQ(con::cursor_move(3, 40, 4, 40).view(), "\n");
    EXPECT_EQ(con::cursor_move(3, 40, 3, 39).view(), "\b");
    EXPECT_EQ(con::cursor_move(3, 40, 3, 45).view(), "\x1b[5C");
}

}  // namespace
