#include "murvex/maskedit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/console.h"
#include "support/console_fixture.h"

namespace {

class MaskEdit : public vtest::ConsoleTest {};

TEST_F(MaskEdit, KeyRulesInTheirOrder) {
    struct Case {
        const char* keys;
        const char* stored;
        const char* box;  // columns 33 to 47 of row 13
        unsigned beeps;
        int waitenter = 1;
        int echo = 1;
    } cases[] = {
        {"Enter", "", "[             ]", 0},
        {"\"*.ans\" Enter", "*.ans", "[*.ans        ]", 0},
        {"\"ABCDEFGHIJKLM\" Enter", "ABCDEFGHIJKL", "[ABCDEFGHIJKL ]", 1},
        {"\"ABCDEFGHIJKLM\" Backspace \"Z\" Enter", "ABCDEFGHIJKZ", "[ABCDEFGHIJKZ ]", 1},
        {"Backspace Left Enter", "", "[             ]", 2},
        {"\"abc\" Left \"d\" Enter", "abd", "[abd          ]", 0},
        {"\"ab\" Backspace Backspace Backspace \"c\" Enter", "c", "[c            ]", 1},
        // Full: every key but Enter and Backspace beeps, an extended key twice.
        {"\"ABCDEFGHIJKL\" Left Esc Up \"x\" Enter", "ABCDEFGHIJKL", "[ABCDEFGHIJKL ]", 6},
        // Ignored without a sound: control codes, the backslash, other extended keys.
        {"\"a\\\\b\" Esc Tab code:1 Right Up Down Home Del \"c\" Enter", "abc", "[abc          ]",
         0},
        {"code:127 code:128 code:255 \" \" Enter", "\x7f\x80\xff ", "[\x7f\x80\xff          ]", 0},
        {"\"ABCDEFGHIJKL\"", "ABCDEFGHIJKL", "[ABCDEFGHIJKL ]", 0, /*waitenter=*/0},
        {"\"ab\" Backspace \"c\" Enter", "ac", "[             ]", 0, 1, /*echo=*/0},
    };
    for (const auto& c : cases) {
        reset(c.keys);
        char buf[13];
        std::strcpy(buf, "OLDMASK.XYZ");  // gone as soon as the editor starts
        murvex::editmask(buf, sizeof buf, c.waitenter, c.echo);
        EXPECT_STREQ(buf, c.stored) << c.keys;
        EXPECT_EQ(row_text(13, 33, 47), c.box) << c.keys;
        EXPECT_EQ(machine().beeps, c.beeps) << c.keys;
        EXPECT_EQ(buf[12], 0) << c.keys;
    }
}

TEST_F(MaskEdit, TheBoxAndTheCursor) {
    reset("\"AB\" Enter \"unread\"");
    char buf[13] = {};
    murvex::editmask(buf, 13, 1, 1);
    EXPECT_EQ(cell(33, 13).attr, 8);
    EXPECT_EQ(cell(47, 13).attr, 8);
    EXPECT_EQ(cell(34, 13).attr, 14);
    EXPECT_EQ(cell(35, 13).attr, 14);
    EXPECT_TRUE(machine().cursor_visible());  // the menu loop hides it
    EXPECT_EQ(con::wherex(), 36);
    EXPECT_EQ(con::wherey(), 13);
    EXPECT_EQ(machine().keys_read, 3u);  // it stopped at Enter
}

TEST_F(MaskEdit, WithoutWaitingItEndsWhenTheBufferIsFull) {
    reset("\"abcd\"");
    char buf[4];
    murvex::editmask(buf, sizeof buf, 0, 1);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(machine().keys_read, 3u);

    reset("");  // a buffer with room for the zero only takes no key
    char one[1] = {'x'};
    murvex::editmask(one, 1, 0, 1);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(machine().keys_read, 0u);
}

}  // namespace
