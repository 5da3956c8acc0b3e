#include "murvex/filelist.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "murvex/viewer/globals.h"
#include "support/current_dir.h"
#include "support/run.h"

namespace {

using murvex::cur;
using murvex::filetab;
using murvex::last;
using murvex::top;
using vtest::CurrentDir;
using vtest::TempDir;

constexpr int up = 72, down = 80, left = 75, right = 77;

std::string numbered(const char* fmt, int i) {
    char name[16];
    std::snprintf(name, sizeof name, fmt, i);
    return name;
}

TEST(FileList, ScanFillsTheTableInDirectoryOrder) {
    TempDir dir;
    dir.write("other.ans", "x");
    CurrentDir here(dir.path());
    murvex::resetsettings();

    // Nothing matches: an empty table, even after a scan over a full one.
    filetab[5][0] = 'X';
    top = 3, cur = 4, last = 9;
    murvex::scanfiles();
    EXPECT_EQ(filetab[0][0], 0);
    EXPECT_EQ(filetab[5][0], 0);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(cur, 0);
    murvex::moveselection(down);
    EXPECT_EQ(cur, 0);

    dir.write("one.vrk", "x");
    murvex::scanfiles();
    EXPECT_STREQ(filetab[0], "ONE.VRK");
    EXPECT_EQ(filetab[1][0], 0);
    EXPECT_EQ(last, 0);
    murvex::moveselection(down);
    EXPECT_EQ(cur, 0);

    for (int i = 250; i >= 1; --i) dir.write(numbered("p%03d.vrk", i), "x");
    murvex::scanfiles();
    EXPECT_EQ(last, 199);
    EXPECT_STREQ(filetab[0], "ONE.VRK");
    EXPECT_STREQ(filetab[1], "P001.VRK");
    EXPECT_STREQ(filetab[199], "P199.VRK");
    for (int i = 0; i < 250; ++i) murvex::moveselection(down);
    EXPECT_EQ(cur, 199);
    EXPECT_EQ(top, 176);
}

TEST(FileList, SelectionMoves) {
    struct Case {
        int last, top, cur, key, top_after, cur_after;
    } cases[] = {
        {30, 0, 23, down, 1, 24},  // foot of the fourth panel column: the window scrolls
        {30, 3, 26, down, 4, 27},  {30, 0, 4, down, 0, 5},
        {30, 0, 30, down, 0, 30},  // already on the last entry
        {0, 0, 0, down, 0, 0},     // one file, or none
        {30, 3, 3, up, 2, 2},      // head of the window: it scrolls back
        {30, 3, 9, up, 3, 8},      {30, 0, 0, up, 0, 0},
        {11, 0, 5, right, 0, 11},  // the neighbouring panel column, same row
        {10, 0, 5, right, 0, 5},   // no entry there
        {30, 0, 17, right, 0, 23}, {30, 0, 18, right, 0, 18},  // fourth panel column
        {30, 3, 20, right, 3, 26},                             // the window does not move
        {30, 0, 5, left, 0, 5},                                // first panel column
        {30, 0, 6, left, 0, 0},    {30, 3, 9, left, 3, 3},
        {30, 3, 8, left, 3, 8},    {30, 2, 7, 71, 2, 7},  // Home and other scan codes: nothing
    };
    for (const auto& c : cases) {
        last = static_cast<int16_t>(c.last);
        top = static_cast<int16_t>(c.top);
        cur = static_cast<int16_t>(c.cur);
        murvex::moveselection(c.key);
        EXPECT_EQ(top, c.top_after)
            << "last " << c.last << " top " << c.top << " cur " << c.cur << " key " << c.key;
        EXPECT_EQ(cur, c.cur_after)
            << "last " << c.last << " top " << c.top << " cur " << c.cur << " key " << c.key;
        EXPECT_EQ(last, c.last);
    }
}

}  // namespace
