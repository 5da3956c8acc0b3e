#include "murvex/textview/viewtext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "console/console.h"
#include "murvex/filelist.h"
#include "murvex/picture_fixture.h"
#include "murvex/viewer/globals.h"
#include "murvex/viewer/menuscreen.h"
#include "murvex/viewer_fixture.h"
#include "support/ansi_picture.h"
#include "support/console_fixture.h"
#include "support/run.h"

namespace {

using vtest::TempDir;

// "Line 001" ... with CR LF: line i stands on picture row i - 1.
std::string numbered_lines(int n) {
    std::string s;
    char buf[32];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(buf, sizeof buf, "Line %03d\r\n", i);
        s += buf;
    }
    return s;
}

vtest::RunResult view(const TempDir& dir, const std::string& keys,
                      std::map<std::string, std::string> env = {}) {
    return vtest::run(MURVEX_BIN, dir.path(), vtest::RunOptions{keys, std::move(env)});
}

// The picture row shown on the top screen row, from its "Line NNN" label.
int toprow_shown(const vtest::Snapshot& s) {
    int n = -1;
    std::sscanf(s.text(1, 1, 8).c_str(), "Line %d", &n);
    return n - 1;
}

TEST(TextViewer, ScrollInEndsOnTheLastScreenful) {
    TempDir dir;
    dir.write("SIXTY.VRK", numbered_lines(60));
    auto r = view(dir, "Enter Esc Esc");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto s = vtest::snapshot(r, "0002");
    EXPECT_EQ(toprow_shown(s), 36);
    EXPECT_EQ(s.text(24, 1, 8), "Line 060");
    EXPECT_EQ(s.text(25), std::string(80, ' '));  // row 60: after the last line end
    EXPECT_EQ(s.attr(1, 1), 15);
    EXPECT_EQ(s.attr(80, 25), 15);
}

TEST(TextViewer, ScrollInPaceFollowsTheSpeed) {
    TempDir dir;
    dir.write("SIXTY.VRK", numbered_lines(60));
    struct Case {
        const char* speedkeys;
        long clock;  // 12 waits in the rise, 18 in the scroll of 36 steps
    } cases[] = {
        {"", 30 * 80},
        {"- - - - - - - - - -", 30 * 160},
        {"+ + + + + + + + + +", 0},
    };
    for (const auto& c : cases) {
        auto r = view(dir, std::string(c.speedkeys) + " Enter Esc Esc");
        auto names = vtest::snapshot_names(r);
        auto s = vtest::snapshot(r, names[names.size() - 2]);  // before the viewer's Esc
        EXPECT_EQ(s.number("clock_ms"), c.clock) << c.speedkeys;
        EXPECT_EQ(toprow_shown(s), 36) << c.speedkeys;
    }
}

TEST(TextViewer, AKeyStopsTheScrollInAndIsThenRead) {
    TempDir dir;
    dir.write("SIXTY.VRK", numbered_lines(60));
    struct Case {
        const char* keys;
        int toprow;
        long clock;
    } cases[] = {
        {"Enter after:4 Esc Esc", 4, 12 * 80 + 2 * 80},  // stopped at step k = 4
        {"Enter after:0 Esc Esc", 0, 12 * 80},           // pressed during the rise
        {"Enter after:4 Down Esc Esc", 5, 12 * 80 + 2 * 80},
        {"Enter after:4 Enter Esc", 4, 12 * 80 + 2 * 80},  // Enter leaves as Esc does
        // On an odd step the wait comes before the look at the keyboard.
        {"Enter after:3 Esc Esc", 3, 12 * 80 + 2 * 80},
        {"Enter after:5 Esc Esc", 5, 12 * 80 + 3 * 80},
    };
    for (const auto& c : cases) {
        auto r = view(dir, c.keys);
        ASSERT_EQ(r.exit_code, 0) << c.keys;
        auto names = vtest::snapshot_names(r);
        auto s = vtest::snapshot(r, names[names.size() - 2]);
        EXPECT_EQ(toprow_shown(s), c.toprow) << c.keys;
        EXPECT_EQ(s.number("clock_ms"), c.clock) << c.keys;
        // The key that leaves went straight back to the menu.
        auto f = vtest::snapshot(r, names.back());
        EXPECT_EQ(f.text(2, 11, 15), "Speed");
    }
}

TEST(TextViewer, BrowsingKeysMoveWithinTheirBounds) {
    TempDir dir;
    dir.write("SIXTY.VRK", numbered_lines(60));
    // Browse ON: no scroll-in; each snapshot shows the row before its key.
    auto r =
        view(dir, "b Enter Down Down Up Home PgDn PgDn PgDn PgUp PgUp End Home \"x\" F1 Esc Esc");
    const int expected[] = {0, 1, 2, 1, 0, 25, 36, 36, 11, 0, 36, 0, 0, 0};
    auto names = vtest::snapshot_names(r);
    ASSERT_EQ(names.size(), 3u + std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(toprow_shown(vtest::snapshot(r, names[i + 2])), expected[i]) << "key " << i;
    EXPECT_EQ(vtest::snapshot(r, "0003").number("clock_ms"), 0);
}

TEST(TextViewer, SmallPicturesStandStill) {
    TempDir dir;
    struct Case {
        int lines;
        int toprow_after_keys;
    } cases[] = {{24, 0}, {25, 1}};
    for (const auto& c : cases) {
        dir.write("PIC.VRK", numbered_lines(c.lines));
        auto r = view(dir, "Enter End Down Esc Esc");
        auto s = vtest::snapshot(r, "0002");
        EXPECT_EQ(toprow_shown(s), c.lines == 24 ? 0 : 1) << c.lines;  // after the scroll-in
        EXPECT_EQ(toprow_shown(vtest::snapshot(r, "0004")), c.toprow_after_keys) << c.lines;
        EXPECT_EQ(s.number("clock_ms"), c.lines == 24 ? 0 : 12 * 80) << c.lines;
    }
}

TEST(TextViewer, EscapeSequencesColourTheCells) {
    TempDir dir;
    dir.write("ESC.VRK", "\x1b[1;31mRed\x1b[0m grey\r\n\x1b[5;46mblink\x1b[10;1H\x1b[0;32mlow");
    auto r = view(dir, "Enter Esc Esc");
    auto s = vtest::snapshot(r, "0002");
    EXPECT_EQ(s.text(1, 1, 8), "Red grey");
    EXPECT_EQ(s.attr(1, 1), 12);
    EXPECT_EQ(s.attr(5, 1), 7);
    EXPECT_EQ(s.attr(1, 2), 183);  // blinking light grey on cyan
    EXPECT_EQ(s.text(10, 1, 3), "low");
    EXPECT_EQ(s.attr(1, 10), 2);
    EXPECT_EQ(s.attr(4, 10), 15);  // untouched cells are blank white on black
}

TEST(TextViewer, TooManyLineEndsStopAtTheLastGridRow) {
    TempDir dir;
    std::string pic;
    for (int i = 0; i < 3000; ++i) pic += "L" + std::to_string(i) + "\r\n";
    dir.write("LONG.VRK", pic);
    auto r = view(dir, "b Enter End Esc Esc");
    auto s = vtest::snapshot(r, "0004");
    EXPECT_EQ(s.text(1, 1, 6), "L2475 ");
    EXPECT_EQ(s.text(25, 1, 6), "L2499 ");
}

// The 25 rows of a rendered grid from `top` on, as a snapshot's text page.
std::string gridscreen(const vtest::TextPicture& t, uint32_t top) {
    const auto from = t.grid.begin() + top * 160;
    return std::string(from, from + 4000);
}

// At a modem's pace a key shows the picture as far as its bytes had come by
// the PC's clock (ten bits a byte), the screen following the cursor; the key
// then finishes the picture from that row, and Esc goes back to the menu.
TEST(TextViewerAtAModemsPace, AKeyShowsThePictureAsFarAsItsBytesHadArrived) {
    TempDir dir;
    const std::string pic = vtest::ansi_picture(40);  // full rows in changing colours
    dir.write("MODEM.VRK", pic);
    const uint32_t bufsize = 2 * static_cast<uint32_t>(pic.size()) + 4000;
    const vtest::TextPicture whole = vtest::rendertext(pic);
    struct Case {
        unsigned baud;
        int after;  // looks at the keyboard before the key
        const char* key;
    } cases[] = {
        {300, 30, "x"},      // a byte every 33 1/3 ms: still on the first row
        {2400, 700, "Esc"},  // a byte every 4 1/6 ms
        {2400, 8000, "x"},   // past row 25: the screen has followed
        {14400, 3000, "Down"}, {115200, 300, "x"},  // eleven and a half bytes a millisecond
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + " after " + std::to_string(c.after));
        auto r = view(dir, "Enter after:" + std::to_string(c.after) + " " + c.key + " Esc Esc",
                      {{"VORK_BAUD", std::to_string(c.baud)}});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto half = vtest::snapshot(r, "0002");
        const uint64_t bytes = static_cast<uint64_t>(half.number("clock_ms")) * c.baud / 10000;
        ASSERT_GT(bytes, 0u);
        ASSERT_LT(bytes, pic.size());
        const auto part = vtest::rendertext(pic.substr(0, bytes), bufsize);
        const uint32_t top = part.lastrow > 24 ? part.lastrow - 24 : 0;
        EXPECT_EQ(half.vram, gridscreen(part, top));
        EXPECT_EQ(half.list("cursor")[1], static_cast<long>(part.lastrow - top + 1));
        EXPECT_TRUE(half.flag("cursor_visible"));
        if (c.after == 8000) {
            EXPECT_GT(top, 0u);
        }

        const auto after = vtest::snapshot(r, "0003");
        if (std::string(c.key) == "Esc") {
            EXPECT_EQ(after.text(2, 11, 15), "Speed");
        } else {
            const uint32_t down = std::string(c.key) == "Down" ? 1 : 0;
            EXPECT_EQ(after.vram, gridscreen(whole, top + down));
            EXPECT_FALSE(after.flag("cursor_visible"));
        }
    }
}

TEST(TextViewerAtAModemsPace, UntouchedItEndsAsTheLastByteLandsOnTheScrollInsScreen) {
    TempDir dir;
    const std::string pic = vtest::ansi_picture(30);
    dir.write("MODEM.VRK", pic);
    const unsigned bauds[] = {14400, 115200};
    for (unsigned baud : bauds) {
        // Each run's snapshots replace the last's.
        const auto s = vtest::snapshot(
            view(dir, "Enter Esc Esc", {{"VORK_BAUD", std::to_string(baud)}}), "0002");
        const auto plain = view(dir, "Enter Esc Esc");
        EXPECT_EQ(s.number("clock_ms"), static_cast<long>((pic.size() * 10000 + baud - 1) / baud))
            << baud;
        EXPECT_EQ(s.vram, vtest::snapshot(plain, "0002").vram) << baud;
    }
}

TEST(TextViewerAtAModemsPace, BrowseOnIgnoresThePace) {
    TempDir dir;
    dir.write("SIXTY.VRK", numbered_lines(60));
    const std::string keys = "b Enter Down End Esc Esc";
    // Each run's snapshots replace the last's: the paced run's are read first.
    auto paced = view(dir, keys, {{"VORK_BAUD", "2400"}});
    std::vector<vtest::Snapshot> shots;
    const auto names = vtest::snapshot_names(paced);
    for (const auto& n : names) shots.push_back(vtest::snapshot(paced, n));
    auto plain = view(dir, keys);
    ASSERT_EQ(vtest::snapshot_names(plain), names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(shots[i].vram, vtest::snapshot(plain, names[i]).vram) << names[i];
        EXPECT_EQ(shots[i].json, vtest::snapshot(plain, names[i]).json) << names[i];
    }
}

TEST(TextViewer, SizeAndMemoryRefusalsGoBackToTheMenuAfterAKey) {
    TempDir dir;
    struct Case {
        std::size_t size;
        std::map<std::string, std::string> env;
        const char* message;  // empty: the picture loads
    } cases[] = {
        {198000, {}, ""},
        {198001, {}, "File is too big, man."},
        {1000,
         {{"VORK_MEMORY", "399999"}},
         "Memory allocation request failed, dude. About 450k required"},
        {1000, {{"VORK_MEMORY", "400000"}}, ""},
    };
    for (const auto& c : cases) {
        std::string pic(c.size, 'x');
        for (std::size_t i = 80; i + 1 < pic.size(); i += 82) pic[i] = '\r', pic[i + 1] = '\n';
        dir.write("BIG.VRK", pic);
        auto r = view(dir, "b Enter Esc Esc", c.env);
        ASSERT_EQ(r.exit_code, 0) << c.size;
        auto s = vtest::snapshot(r, "0003");
        if (*c.message) {
            EXPECT_EQ(s.text(2, 3, 14), "Loading file");
            EXPECT_EQ(s.text(3, 1, std::string(c.message).size()), c.message);
            EXPECT_EQ(s.attr(1, 3), 2);
            EXPECT_EQ(s.list("cursor"), (std::vector<long>{1, 4}));
            // The key took us back to the menu; the last Esc quits from it.
            EXPECT_EQ(vtest::snapshot(r, "0004").text(2, 11, 15), "Speed");
        } else {
            EXPECT_EQ(s.text(1, 1, 3), "xxx") << c.size;
        }
    }
}

TEST(TextViewer, StatusScreenBeforeTheMessages) {
    TempDir dir;
    dir.write("BIG.VRK", std::string(198001, 'x'));
    auto s = vtest::snapshot(view(dir, "Enter Esc Esc"), "0002");
    EXPECT_EQ(s.ch(1, 2), 250);
    EXPECT_EQ(s.ch(16, 2), 250);
    EXPECT_EQ(s.attr(1, 2), 143);
    EXPECT_EQ(s.attr(16, 2), 143);
    EXPECT_EQ(s.attr(3, 2), 2);
    EXPECT_EQ(s.attr(40, 10), 2);  // cleared in green on black
}

using TextViewerInProcess = vtest::ViewerTest;

TEST_F(TextViewerInProcess, AFileGoneSinceTheScanJustReturns) {
    dir_.write("GONE.VRK", numbered_lines(3));
    murvex::scanfiles();
    std::filesystem::remove(dir_.path() / "GONE.VRK");
    con::textattr(0x3A);
    EXPECT_EQ(murvex::viewtext(), 0);
    EXPECT_EQ(std::memcmp(machine().textpage(), &murvex::menuscreen, 4000), 0);
    EXPECT_EQ(machine().attr(), 15);
    EXPECT_EQ(machine().keys_read, 0u);
}

TEST_F(TextViewerInProcess, AnEmptyListTouchesNothing) {
    con::cprintf("untouched");
    EXPECT_EQ(murvex::viewtext(), 0);
    EXPECT_EQ(row_text(1, 1, 9), "untouched");
}

TEST_F(TextViewerInProcess, AFileThatCannotBeOpenedEndsTheProgram) {
    dir_.write("LOCKED.VRK", numbered_lines(3));
    murvex::scanfiles();
    for (int opens : {0, 1, 2}) {  // fails at the look at what it is, the pre-scan, the drawing
        con::Session::get().settings.snapshots =
            (dir_.path() / ("snap" + std::to_string(opens))).string();
        std::filesystem::create_directory(con::Session::get().settings.snapshots);
        con::test_hooks().opens_before_failure = opens;
        EXPECT_EXIT(murvex::viewtext(), ::testing::ExitedWithCode(1), "");
        vtest::RunResult r;
        r.snapshots = con::Session::get().settings.snapshots;
        auto s = vtest::snapshot(r, "final");
        ASSERT_TRUE(s.exists) << opens;
        EXPECT_EQ(s.text(2, 3, 14), "Loading file");
        EXPECT_EQ(s.text(3, 1, 14), "File not found");
        EXPECT_EQ(s.attr(1, 3), 2);
    }
}

}  // namespace
