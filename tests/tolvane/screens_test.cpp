/*
 * Checks the three fixed screen images TITLE, APP and APPEND cell by cell against the form's field
 * table and against each other. Then it drives the drawing calls see, select and deselect on a
 * fixture console. The image tests read cells through at(), while the drawing tests compare the
 * console's text page or single cells. select frames one field and leaves cursor and colour on it.
 * deselect, given the field and a count n that is one more than the bytes typed, turns the untyped
 * rest into black dots and restores the closing bracket.
 */
#include "tolvane/screens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/console.h"
#include "support/console_fixture.h"
#include "tolvane/form.h"

namespace {

using tolvane::APP;
using tolvane::APPEND;
using tolvane::TITLE;

// Images are row-major, 80 cells a row, addressed by 1-based column and row: column 1, row 2 is
// index 80.
Cell at(const ScreenImage& img, int col, int row) { return img[(row - 1) * 80 + (col - 1)]; }

// Takes characters only, from column from through to inclusive.
std::string text(const ScreenImage& img, int row, int from, int to) {
    std::string s;
    for (int c = from; c <= to; ++c) s += static_cast<char>(at(img, c, row).ch);
    return s;
}

bool blank_row(const ScreenImage& img, int row) {
    for (int c = 1; c <= 80; ++c)
        if (at(img, c, row).ch != ' ') return false;
    return true;
}

TEST(TolvaneScreens, EveryFieldOfTheTableIsFramedOnTheForm) {
    // Every label in the table ends in ": ". A field's interior is a single white blank when left
    // equals right, a position choice, and dark-grey dots otherwise, always between dark-grey
    // brackets.
    for (int i = 0; i < tolvane::fields; ++i) {
        const tolvane::vars& f = tolvane::set[i];
        SCOPED_TRACE("field " + std::to_string(i));
        const std::string label = f.category;
        EXPECT_EQ(label.substr(label.size() - 2), ": ");
        if (f.y == 17) continue;  // the phone row has its own frame, below
        EXPECT_EQ(at(APP, f.left - 1, f.y).ch, '[');
        EXPECT_EQ(at(APP, f.right + 1, f.y).ch, ']');
        EXPECT_EQ(at(APP, f.left - 1, f.y).attr, 0x08);
        EXPECT_EQ(at(APP, f.right + 1, f.y).attr, 0x08);
        for (int c = f.left; c <= f.right; ++c) {
            Cell inside = at(APP, c, f.y);
            if (f.left == f.right) {  // a choice: one white blank
                EXPECT_EQ(inside.ch, ' ');
                EXPECT_EQ(inside.attr, 0x0F);
            } else {
                EXPECT_EQ(inside.ch, '.');
                EXPECT_EQ(inside.attr, 0x08);
            }
        }
    }
    // The phone row is drawn as parentheses and a dash around blanks. select later overwrites it
    // with brackets and dots, 36 to 40 for the area code and 41 to 49 for the digits.
    EXPECT_EQ(text(APP, 17, 36, 49), "(   )    -    ");
    for (int c = 36; c <= 49; ++c)
        if (at(APP, c, 17).ch != ' ') {
            EXPECT_EQ(at(APP, c, 17).attr, 0x08) << c;
        }
}

TEST(TolvaneScreens, FormLabelsInLightGrey) {
    struct Label {
        int row, col;
        const char* text;
    } labels[] = {
        {5, 20, "Handle"},
        {6, 20, "Real Name"},
        {7, 20, "Your Area Code"},
        {8, 20, "Affiliations"},
        {9, 20, "Position Sought"},
        {10, 26, "ANSi Artist"},
        {11, 26, "VGA Artist"},
        {12, 26, "LiT Artist"},
        {13, 26, "Courier"},
        {15, 20, "Do you currently run a BBS"},
        {16, 20, "Name"},
        {17, 20, "Number"},
        {18, 20, "NUP"},
        {19, 20, "Primary focus"},
    };
    for (const auto& l : labels) {
        int n = static_cast<int>(std::strlen(l.text));
        // Each label must be followed by a space, so the check runs one column past its text. The
        // label itself is in 0x07.
        EXPECT_EQ(text(APP, l.row, l.col, l.col + n), std::string(l.text) + " ") << l.text;
        for (int c = l.col; c < l.col + n; ++c) EXPECT_EQ(at(APP, c, l.row).attr, 0x07) << l.text;
        // Nothing stands between the left edge's art and the label.
        EXPECT_EQ(at(APP, l.col - 1, l.row).ch, ' ') << l.text;
    }
    // Row 9 has a dark-grey dash at column 36, the column where the frames of the rows below
    // start.
    EXPECT_EQ(at(APP, 36, 9).ch, '-');
    EXPECT_EQ(at(APP, 36, 9).attr, 0x08);
}

TEST(TolvaneScreens, FormAndClosingScreenShareTheirFrame) {
    // The banner and the bottom art, apart from the form's own rows.
    for (int row = 1; row <= 25; ++row)
        for (int c = 1; c <= 80; ++c) {
            // Rows 5 to 19 at columns 16 to 64 belong to the form, and rows 8 to 15 to the closing
            // words. Every other cell must match between APP and APPEND in both character and
            // attribute.
            bool form_area = row >= 5 && row <= 19 && c >= 16 && c <= 64;
            if (form_area) continue;
            if (row >= 8 && row <= 15) continue;  // the closing words
            ASSERT_EQ(at(APP, c, row).ch, at(APPEND, c, row).ch) << c << "," << row;
            ASSERT_EQ(at(APP, c, row).attr, at(APPEND, c, row).attr) << c << "," << row;
        }
    for (const ScreenImage* img : {&APP, &APPEND}) {
        // Row 21 is a bar with light-red dashes at columns 16 and 64 and dark-grey text between
        // them that names tolvane.
        EXPECT_EQ(at(*img, 16, 21).ch, '-');
        EXPECT_EQ(at(*img, 64, 21).ch, '-');
        EXPECT_EQ(at(*img, 16, 21).attr, 0x0C);
        EXPECT_EQ(at(*img, 64, 21).attr, 0x0C);
        for (int c = 17; c <= 63; ++c) EXPECT_EQ(at(*img, c, 21).attr, 0x08) << c;
        EXPECT_NE(text(*img, 21, 17, 63).find("tolvane"), std::string::npos);
        EXPECT_TRUE(blank_row(*img, 24));
        EXPECT_TRUE(blank_row(*img, 25));
        EXPECT_FALSE(blank_row(*img, 1));
        EXPECT_FALSE(blank_row(*img, 23));
        // The banner keeps to the top left beside the fields, the bottom art
        // to the right of them.
        for (int row = 8; row <= 18; ++row) {
            EXPECT_EQ(text(*img, row, 1, 15), std::string(15, ' ')) << row;
            // On APPEND the closing words reach the right margin on rows 8 to 15, so that margin
            // is checked there only for APP.
            if (img == &APP || row > 15) {
                EXPECT_EQ(text(*img, row, 66, 80), std::string(15, ' ')) << row;
            }
        }
    }
}

TEST(TolvaneScreens, ClosingWordsInTwoParagraphs) {
    for (int row = 8; row <= 15; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(text(APPEND, row, 1, 15), std::string(15, ' '));
        // Row 12 is the empty line between the two paragraphs.
        if (row == 12) {
            EXPECT_EQ(text(APPEND, row, 16, 80), std::string(65, ' '));
            continue;
        }
        EXPECT_NE(at(APPEND, 16, row).ch, ' ');
        for (int c = 16; c <= 80; ++c)
            if (at(APPEND, c, row).ch != ' ') {
                EXPECT_EQ(at(APPEND, c, row).attr, 0x07) << c;
            }
    }
    std::string words;
    for (int row = 8; row <= 15; ++row) {
        std::string line = text(APPEND, row, 16, 80);
        // Trailing blanks are cut and rows joined with one space, so a phrase wrapped across rows
        // can still be found.
        words += line.substr(0, line.find_last_not_of(' ') + 1) + " ";
    }
    for (const char* needed : {"VORKAAPP.TXT", "Upload", "sample of your work", "BBS"})
        EXPECT_NE(words.find(needed), std::string::npos) << needed;
}

TEST(TolvaneScreens, TitleLogoInRedsWithThePrompt) {
    EXPECT_EQ(text(TITLE, 21, 10, 34), "hit [ enter ] to continue");
    for (int c = 10; c <= 34; ++c) {
        char ch = static_cast<char>(at(TITLE, c, 21).ch);
        // The prompt is dark grey with only its two brackets in red.
        EXPECT_EQ(at(TITLE, c, 21).attr, ch == '[' || ch == ']' ? 0x04 : 0x08) << c;
    }
    for (int row = 2; row <= 22; ++row)
        for (int c = 1; c <= 80; ++c) {
            Cell cell = at(TITLE, c, row);
            if (cell.ch == ' ') continue;
            // Every non-blank cell on rows 2 to 22 uses one of these five attributes.
            EXPECT_TRUE(cell.attr == 0x04 || cell.attr == 0x0C || cell.attr == 0x48 ||
                        cell.attr == 0x4C || cell.attr == 0x08)
                << c << "," << row << " attr " << int(cell.attr);
        }
    // The signature: dark grey, around the middle of row 9.
    int first = 0, last = 0;
    for (int c = 1; c <= 80; ++c)
        if (at(TITLE, c, 9).ch != ' ') {
            EXPECT_EQ(at(TITLE, c, 9).attr, 0x08);
            // first and last record the signature's extent, which must reach from column 40 or
            // less to 41 or more.
            if (!first) first = c;
            last = c;
        }
    ASSERT_NE(first, 0);
    EXPECT_LE(first, 40);
    EXPECT_GE(last, 41);
    EXPECT_TRUE(blank_row(TITLE, 1));
    EXPECT_TRUE(blank_row(TITLE, 24));
    EXPECT_TRUE(blank_row(TITLE, 25));
}

class TolvaneDrawing : public vtest::ConsoleTest {
protected:
    static bool shows(const ScreenImage& img) {
        // Compares the whole text page with the image, for the image's full byte size.
        return std::memcmp(machine().textpage(), img.data(), sizeof img) == 0;
    }
};

// Numbers 0, 4 and -1 draw nothing, and the fresh page stays blank. 1, 3 and 2 draw TITLE, APPEND
// and APP, and 4 afterwards leaves APP standing. None of them moves the cursor or changes the
// attribute.
TEST_F(TolvaneDrawing, SeeShowsOnePictureAndKeepsCursorAndColour) {
    machine().textattr(0x1E);
    machine().gotoxy(9, 4);
    tolvane::see(0);
    tolvane::see(4);
    tolvane::see(-1);
    EXPECT_EQ(cell(1, 1).ch, ' ');  // the fresh machine's blank page is untouched
    EXPECT_EQ(cell(1, 1).attr, 0x07);
    tolvane::see(1);
    EXPECT_TRUE(shows(TITLE));
    tolvane::see(3);
    EXPECT_TRUE(shows(APPEND));
    tolvane::see(2);
    EXPECT_TRUE(shows(APP));
    tolvane::see(4);
    EXPECT_TRUE(shows(APP));
    EXPECT_EQ(machine().attr(), 0x1E);
    EXPECT_EQ(machine().wherex(), 9);
    EXPECT_EQ(machine().wherey(), 4);
}

TEST_F(TolvaneDrawing, SelectMarksTheFieldAndLeavesTheCursorOnIt) {
    tolvane::see(2);
    tolvane::select(11);  // the phone number, over the blank frame of row 17
    EXPECT_EQ(row_text(17, 41, 49), "[.......]");
    EXPECT_EQ(cell(41, 17).attr, 0x08);
    EXPECT_EQ(cell(49, 17).attr, 0x08);
    for (int c = 42; c <= 48; ++c) EXPECT_EQ(cell(c, 17).attr, 0x0F) << c;
    // select leaves the cursor on the field's first interior cell with attribute 0x0F, ready for
    // the echo.
    EXPECT_EQ(machine().wherex(), 42);
    EXPECT_EQ(machine().wherey(), 17);
    EXPECT_EQ(machine().attr(), 0x0F);
    // The area code's frame sits on the same row at 36 to 40.
    tolvane::select(10);
    EXPECT_EQ(row_text(17, 36, 40), "[...]");
    // A position gets a one-cell frame at 38 to 40.
    tolvane::select(4);
    EXPECT_EQ(row_text(10, 38, 40), "[.]");
    EXPECT_EQ(cell(39, 10).attr, 0x0F);
}

TEST_F(TolvaneDrawing, DeselectBlanksTheRestAndRedrawsTheBracket) {
    // first_black is left + n - 1 while that is still inside the field. Field 0 from 37 with n 5
    // gives 41, and n 24 passes column 59, so it is 0. The phone field from 42 with n 8 gives 49,
    // past its right edge, so it too is 0.
    struct Case {
        int field, n;
        int first_black;  // 0: none
    } cases[] = {
        {0, 1, 37},   // nothing typed: the whole area
        {0, 5, 41},   // four characters typed
        {0, 23, 59},  // one place left
        {0, 24, 0},   // full
        {4, 1, 39},   // a position
        {11, 8, 0},   // the phone number, full
    };
    for (const auto& c : cases) {
        tolvane::see(2);
        tolvane::select(c.field);
        const tolvane::vars& f = tolvane::set[c.field];
        con::gotoxy(f.left, f.y);
        con::textattr(0x0C);
        // Echoes n-1 red x's, capped at the width, then "!". When the field is full the "!" lands
        // on the closing-bracket cell, which deselect must restore.
        for (int k = 1; k < c.n && k <= f.right - f.left + 1; ++k) con::putch('x');
        con::putch('!');  // the echo of the key that ended the field, if full
        tolvane::deselect(c.field, c.n);
        SCOPED_TRACE("field " + std::to_string(c.field) + " n " + std::to_string(c.n));
        for (int col = f.left; col <= f.right; ++col) {
            bool black = c.first_black && col >= c.first_black;
            // Typed cells keep the red echo, and from first_black on every cell is a black dot.
            EXPECT_EQ(cell(col, f.y).attr, black ? 0x00 : 0x0C) << col;
            if (black) {
                EXPECT_EQ(cell(col, f.y).ch, '.') << col;
            }
        }
        EXPECT_EQ(cell(f.right + 1, f.y).ch, ']');
        EXPECT_EQ(cell(f.right + 1, f.y).attr, 0x08);
        EXPECT_EQ(cell(f.left - 1, f.y).ch, '[');
    }
}

}  // namespace
