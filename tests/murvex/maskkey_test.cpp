#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/run.h"

namespace {

using vtest::RunOptions;
using vtest::TempDir;

constexpr int panelx[4] = {7, 26, 45, 63};

vtest::RunResult murvex(const TempDir& dir, const std::string& keys) {
    return vtest::run(MURVEX_BIN, dir.path(), RunOptions{keys, {}});
}

std::string art(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "ART%02d.ANS", n);
    return name;
}

// The name in a panel slot, without the blanks after it.
std::string slot(const vtest::Snapshot& s, int column, int row) {
    std::string t = s.text(16 + row, panelx[column], panelx[column] + 11);
    return t.substr(0, t.find_last_not_of(' ') + 1);
}

TEST(MurvexMaskKey, ANewMaskRescansTheListFromItsFirstEntry) {
    TempDir dir;
    dir.write("\x1b[31mevil\x07.vrk", "x");  // shown by its alias, nothing reaches the terminal
    dir.write("one.vrk", "x");
    dir.write("two.vrk", "x");
    for (int n = 30; n >= 1; --n) dir.write("art" + art(n).substr(3), "x");
    std::string downs;
    for (int i = 0; i < 24; ++i) downs += "Down ";
    auto r = murvex(dir, "Down Down M \"*.ans\" Enter " + downs + "Esc");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto names = vtest::snapshot_names(r);
    ASSERT_EQ(names.size(), 34u);

    auto start = vtest::snapshot(r, "0001");
    EXPECT_EQ(slot(start, 0, 0), "ONE.VRK");
    EXPECT_EQ(slot(start, 0, 1), "TWO.VRK");
    EXPECT_EQ(slot(start, 0, 2), "__31ME~1.VRK");
    EXPECT_EQ(start.attr(7, 16), 46);

    // In the editor: the box emptied, the cursor in it, the old list still shown.
    auto editing = vtest::snapshot(r, "0004");
    EXPECT_EQ(editing.text(13, 33, 47), "[             ]");
    EXPECT_TRUE(editing.flag("cursor_visible"));
    EXPECT_EQ(editing.list("cursor"), (std::vector<long>{34, 13}));
    EXPECT_EQ(slot(editing, 0, 2), "__31ME~1.VRK");
    EXPECT_EQ(editing.attr(7, 18), 46);
    EXPECT_EQ(vtest::snapshot(r, "0009").text(13, 33, 47), "[*.ans        ]");

    // Back in the menu: the new list in four columns of six, the first selected.
    auto after = vtest::snapshot(r, "0010");
    EXPECT_EQ(after.text(13, 32, 48), "∙[*.ans        ]∙");
    EXPECT_FALSE(after.flag("cursor_visible"));
    EXPECT_EQ(after.number("beeps"), 0);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 6; ++i) {
            const int n = 6 * c + i + 1;
            EXPECT_EQ(slot(after, c, i), art(n)) << n;
            for (int x = panelx[c]; x < panelx[c] + 12; ++x)
                ASSERT_EQ(after.attr(x, 16 + i), n == 1 && x < panelx[c] + 9 ? 46 : 40)
                    << n << " column " << x;
        }

    // 24 times Down: the window has scrolled by one entry.
    auto scrolled = vtest::snapshot(r, names.back());
    EXPECT_EQ(slot(scrolled, 0, 0), art(2));
    EXPECT_EQ(slot(scrolled, 3, 5), art(25));
    EXPECT_EQ(scrolled.attr(63, 21), 46);
    EXPECT_EQ(scrolled.attr(7, 16), 40);
}

TEST(MurvexMaskKey, AnEmptyMaskListsNothing) {
    TempDir dir;
    dir.write("one.vrk", "x");
    auto r = murvex(dir, "m Backspace Enter Esc");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto s = vtest::snapshot(r, "0004");
    EXPECT_EQ(s.number("beeps"), 1);
    EXPECT_EQ(s.text(13, 33, 47), "[             ]");
    // The old name is wiped with the rest of the panel.
    for (int row = 15; row <= 22; ++row)
        for (int col = 3; col <= 78; ++col) {
            ASSERT_EQ(s.ch(col, row), 219) << col << "," << row;
            ASSERT_EQ(s.attr(col, row), 2) << col << "," << row;
        }
}

}  // namespace
