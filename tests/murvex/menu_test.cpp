/*
 * Runs the murvex program on a key script in an empty temporary directory and checks the snapshots
 * it leaves: the status line after each key sequence, its colours column by column, the frame
 * around the mask field and file panel, the farewell screen after Esc, and the exit code when the
 * script runs out or cannot be parsed. Snapshots are read by name, "0001" being the first and
 * "final" the screen at the end of the run.
 */
#include <gtest/gtest.h>

#include "support/run.h"

namespace {

using vtest::RunOptions;
using vtest::TempDir;

vtest::RunResult murvex(const TempDir& dir, const std::string& keys) {
    return vtest::run(MURVEX_BIN, dir.path(), RunOptions{keys, {}});
}

// The status values as the screen shows them: speed, browse, VGA.
std::string status(const vtest::Snapshot& s) {
    // Speed takes two columns and shows one digit padded with a blank, so the starting state reads
    // "10|OFF|--OFF--" and speed 5 reads "5 |OFF|--OFF--".
    return s.text(2, 22, 23) + "|" + s.text(2, 51, 53) + "|" + s.text(2, 63, 69);
}

// Speed steps by one and wraps at both ends: ten '+' from 10 reach 20 and an eleventh gives 0,
// while ten '-' reach 0 and an eleventh gives 20. Either case of 'v' steps VGA through 320x200,
// 640x480 and off, and 'b' or 'B' toggles browse.
TEST(MurvexMenu, KeysChangeTheSettingsShownOnTheStatusLine) {
    TempDir dir;
    struct Case {
        const char* keys;
        const char* shown;
    } cases[] = {
        {"", "10|OFF|--OFF--"},
        {"+ + + + + + + + + +", "20|OFF|--OFF--"},
        {"+ + + + + + + + + + +", "0 |OFF|--OFF--"},
        {"- - - - - - - - - -", "0 |OFF|--OFF--"},
        {"- - - - - - - - - - -", "20|OFF|--OFF--"},
        {"- - - - -", "5 |OFF|--OFF--"},
        {"b", "10|ON |--OFF--"},
        {"b B", "10|OFF|--OFF--"},
        {"v", "10|OFF|320x200"},
        {"V v", "10|OFF|640x480"},
        {"v v V", "10|OFF|--OFF--"},
        {"Right Home Left Up Down PgDn F1 \"xq\"", "10|OFF|--OFF--"},
    };
    for (const auto& c : cases) {
        // Esc is appended so every run exits, and the last listed snapshot shows the settings just
        // before it.
        auto r = murvex(dir, std::string(c.keys) + " Esc");
        ASSERT_EQ(r.exit_code, 0) << c.keys << "\n" << r.err;
        auto names = vtest::snapshot_names(r);
        ASSERT_FALSE(names.empty());
        auto before_esc = vtest::snapshot(r, names.back());
        EXPECT_EQ(status(before_esc), c.shown) << c.keys;
    }
}

TEST(MurvexMenu, StatusLineColoursByColumn) {
    TempDir dir;
    auto r = murvex(dir, "v Esc");
    auto off = vtest::snapshot(r, "0001");
    auto vga = vtest::snapshot(r, "0002");
    EXPECT_EQ(off.text(2, 11, 70), "Speed +/- [10] ■ Filemask [M] ■ Browse [OFF] ■ Vga [--OFF--]");
    std::string attrs;
    // The low four bits of each attribute become one hex digit, so the string lines up column for
    // column with the text in the comment above it.
    for (int c = 11; c <= 70; ++c) attrs += "0123456789ABCDEF"[off.attr(c, 2) & 15];
    //            Speed +/- [10] ■ Filemask [M] ■ Browse [OFF] ■ Vga [--OFF--]
    EXPECT_EQ(attrs, "E28888E8EE8EE8888E288888888E8888E2888888EEE8888E288882EEE288");
    EXPECT_EQ(off.attr(63, 2), 8);
    EXPECT_EQ(off.attr(64, 2), 2);
    EXPECT_EQ(vga.text(2, 63, 69), "320x200");
    EXPECT_EQ(vga.attr(66, 2), 2);
    EXPECT_EQ(vga.attr(63, 2), 14);
    EXPECT_EQ(vga.attr(69, 2), 14);
    // The top and bottom rows are blank.
    for (int c = 1; c <= 80; ++c) {
        EXPECT_EQ(off.ch(c, 1), ' ');
        EXPECT_EQ(off.ch(c, 25), ' ');
    }
}

TEST(MurvexMenu, ScreenLayoutAroundTheFields) {
    TempDir dir;
    auto s = vtest::snapshot(murvex(dir, "Esc"), "0001");
    EXPECT_EQ(s.text(13, 32, 48), "∙[*.VrK        ]∙");
    EXPECT_EQ(s.attr(33, 13), 8);
    EXPECT_EQ(s.attr(34, 13), 14);
    // Rows 14 and 23 frame the panel with half blocks, rows 15 to 22 are filled with full blocks,
    // and the edge columns hold shade characters.
    for (int c = 2; c <= 79; ++c) {
        EXPECT_EQ(s.ch(c, 14), 220);
        EXPECT_EQ(s.attr(c, 14), 14);
        EXPECT_EQ(s.ch(c, 23), 223);
        EXPECT_EQ(s.attr(c, 23), 8);
    }
    for (int r = 15; r <= 22; ++r) {
        for (int c = 3; c <= 78; ++c) ASSERT_EQ(s.ch(c, r), 219) << c << "," << r;
        EXPECT_EQ(s.attr(2, r), 46);
        EXPECT_EQ(s.attr(79, r), 40);
        EXPECT_GE(s.ch(2, r), 176);
        EXPECT_LE(s.ch(79, r), 178);
    }
    EXPECT_FALSE(s.flag("cursor_visible"));
}

TEST(MurvexMenu, EscLeavesTheFarewellAndResetsTheAnsiDriver) {
    TempDir dir;
    auto r = murvex(dir, "+ b v Esc");
    EXPECT_EQ(r.exit_code, 0);
    // Standard output holds only the colour reset and a line feed, and keys_read below counts '+',
    // 'b', 'v' and Esc.
    EXPECT_EQ(r.out, "\x1b[0;37;40m\n");
    auto s = vtest::snapshot(r, "final");
    ASSERT_TRUE(s.exists);
    EXPECT_EQ(s.text(1, 1, 11), "Vorkadelic ");
    EXPECT_EQ(s.text(2, 1, 16), "murvex vers 4.0 ");
    EXPECT_EQ(s.attr(1, 1), 2);
    EXPECT_EQ(s.attr(80, 1), 2);  // the whole screen was cleared in green on black
    EXPECT_EQ(s.attr(1, 2), 8);
    for (int row = 3; row <= 25; ++row) EXPECT_EQ(s.text(row), std::string(80, ' '));
    EXPECT_EQ(s.number("attr"), 15);
    EXPECT_EQ(s.list("cursor"), (std::vector<long>{1, 3}));
    EXPECT_TRUE(s.flag("cursor_visible"));
    EXPECT_EQ(s.number("keys_read"), 4);
}

TEST(MurvexMenu, AnEndedKeyScriptStopsTheRun) {
    TempDir dir;
    // The script ends after '+' with no Esc, so the run stops with code 3 but still writes a final
    // snapshot whose speed shows 11.
    auto r = murvex(dir, "+");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, "key script ended\n");
    EXPECT_TRUE(vtest::snapshot(r, "final").exists);
    EXPECT_EQ(vtest::snapshot(r, "final").text(2, 22, 23), "11");
}

TEST(MurvexMenu, AMalformedKeyScriptIsRefusedAtStart) {
    TempDir dir;
    // The unterminated quote on the second line is refused with code 2 before any snapshot is
    // written.
    auto r = murvex(dir, "Esc\n  \"unterminated");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_TRUE(vtest::snapshot_names(r).empty());
}

}  // namespace
