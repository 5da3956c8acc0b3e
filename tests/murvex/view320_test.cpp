#include <gtest/gtest.h>

#include "murvex/vga320/keys320.h"
#include "support/run.h"
#include "vgapicture.h"

namespace {

using vtest::HalfBlockPicture;
using vtest::TempDir;
using vtest::numbered;

constexpr int home = 71, up = 72, pgup = 73, end = 79, down = 80, pgdn = 81, left = 75;

struct Viewing {
    TempDir dir;
    HalfBlockPicture pic;
    vtest::RunResult run;
};

// murvex on a directory holding one picture whose last row is lastrow: V once
// for the 320x200 viewer, Enter, then the keys.
void view(Viewing& v, uint32_t lastrow, const std::string& keys,
          std::map<std::string, std::string> env = {}) {
    v.pic.lastrow = lastrow;
    v.dir.write("PIC.VRK", v.pic.ansi());
    v.run = vtest::run(MURVEX_BIN, v.dir.path(), vtest::RunOptions{"v Enter " + keys, env});
}

// The screen of a view whose raster row toprow is on the top line.
int from_top(uint32_t toprow) { return 3 * static_cast<int>(toprow); }
// The screen the scroll-in leaves after drawing rows 0 to n: row n on lines
// 195 to 197.
int scrolled_in(uint32_t n) { return 3 * static_cast<int>(n) - 195; }

TEST(View320, ACompleteScrollInEndsWithTheLastRowAboveTwoBlackLines) {
    for (uint32_t r : {0u, 10u, 66u, 100u, 150u, 300u}) {
        Viewing v;
        view(v, r, "Esc Esc");
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        auto before = vtest::snapshot(v.run, "0002");
        auto shown = vtest::snapshot(v.run, "0003");
        EXPECT_EQ(shown.number("mode"), 19);
        EXPECT_TRUE(vtest::shows(shown, v.pic, scrolled_in(r))) << "R = " << r;
        // Back in the menu exactly as it was left, in attribute 15.
        auto menu = vtest::snapshot(v.run, "0004");
        EXPECT_EQ(menu.number("mode"), 3);
        EXPECT_EQ(menu.vram, before.vram) << "R = " << r;
        EXPECT_EQ(menu.number("attr"), before.number("attr"));
        EXPECT_TRUE(vtest::black_outside_raster(v.run));
    }
}

TEST(View320, ScrollKeysOfATallPicture) {
    struct Step {
        const char* key;
        uint32_t toprow;
    };
    struct Case {
        uint32_t lastrow;
        std::vector<Step> steps;
    } cases[] = {
        {100, {{"Up", 33}, {"PgUp", 0}, {"PgDn", 35}, {"Home", 0}, {"Down", 2}, {"End", 35},
               {"PgUp", 0}, {"End", 35}}},
        {300, {{"Home", 0}, {"PgDn", 65}, {"PgDn", 130}, {"PgDn", 195}, {"PgDn", 235},
               {"PgDn", 235}, {"PgUp", 170}, {"End", 235}, {"F1", 235}, {"x", 235}}},
    };
    for (const auto& c : cases) {
        std::string keys;
        for (const auto& s : c.steps) keys += std::string(s.key) + " ";
        Viewing v;
        view(v, c.lastrow, keys + "Esc Esc");
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        const uint32_t start = c.lastrow - 65;
        EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, "0003"), v.pic, from_top(start)));
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, numbered(static_cast<int>(i) + 4)),
                                     v.pic, from_top(c.steps[i].toprow)))
                << "R = " << c.lastrow << ", after " << c.steps[i].key << " (key " << i + 1 << ")";
        EXPECT_TRUE(vtest::black_outside_raster(v.run));
    }
}

TEST(View320, UpStopsAtRowOneAndDownGoesOnToTheLastRows) {
    // From 35, seventeen Ups reach 1, where Up refuses; 32 Downs reach 99,
    // where Down refuses (99 + 1 is not below 100).
    std::string keys;
    for (int i = 0; i < 18; ++i) keys += "Up ";
    keys += "Home End ";
    for (int i = 0; i < 33; ++i) keys += "Down ";
    Viewing v;
    view(v, 100, keys + "Esc Esc");
    ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
    auto at = [&](int key) {  // the snapshot after that many keys in the view
        return vtest::snapshot(v.run, numbered(key + 3));
    };
    EXPECT_TRUE(vtest::shows(at(17), v.pic, from_top(1)));
    EXPECT_TRUE(vtest::shows(at(18), v.pic, from_top(1)));
    EXPECT_TRUE(vtest::shows(at(52), v.pic, from_top(99)));
    EXPECT_TRUE(vtest::shows(at(53), v.pic, from_top(99)));  // rows 99 and 100, black below
}

TEST(View320, SmallPicturesStayAsTheScrollInLeftThem) {
    for (uint32_t r : {0u, 10u, 66u}) {
        Viewing v;
        view(v, r, "Down Up End PgUp PgDn Home Enter Esc");
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        for (int n = 3; n <= 9; ++n)
            EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, numbered(n)), v.pic, scrolled_in(r)))
                << "R = " << r << ", snapshot " << n;
        EXPECT_EQ(vtest::snapshot(v.run, "0010").number("mode"), 3);  // Enter left the view
    }
}

TEST(View320, AKeyDuringTheScrollInOnlyStopsIt) {
    struct Case {
        uint32_t lastrow;
        const char* keys;
        int after_stop;  // the screen at the next key
        uint32_t upto;
        const char* what;
    } cases[] = {
        {100, "after:5 x Esc Esc", from_top(35), 100, "tall: redrawn at the last screenful"},
        {100, "after:5 Esc Esc Esc", from_top(35), 100, "Esc is thrown away"},
        {100, "after:5 Up Esc Esc", from_top(35), 100, "the scan code of Up is an ignored key"},
        {30, "after:5 x Down Esc Esc", scrolled_in(5), 5, "small: stays partial"},
    };
    for (const auto& c : cases) {
        Viewing v;
        view(v, c.lastrow, c.keys);
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        // The key is read after the sixth row: rows 0 to 5 stand on lines 180 to 197.
        auto stopped = vtest::snapshot(v.run, "0003");
        EXPECT_TRUE(vtest::shows(stopped, v.pic, scrolled_in(5), 5)) << c.what;
        EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, "0004"), v.pic, c.after_stop, c.upto))
            << c.what;
        EXPECT_TRUE(vtest::black_outside_raster(v.run));
    }
    // Esc in the scroll-in and one more stay in the view; the third is the menu's.
    Viewing v;
    view(v, 100, "after:5 Esc Esc Esc");
    EXPECT_EQ(vtest::snapshot(v.run, "0004").number("mode"), 19);
    EXPECT_EQ(vtest::snapshot(v.run, "0005").number("mode"), 3);
}

TEST(View320, NotEnoughMemoryIsToldUnderTheBannerAndAKeyReturnsToTheMenu) {
    Viewing v;
    view(v, 10, "x Esc", {{"VORK_MEMORY", "449999"}});
    ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
    auto s = vtest::snapshot(v.run, "0003");
    EXPECT_EQ(s.number("mode"), 3);
    EXPECT_EQ(s.text(2, 1, 14), "· Thinking! · ");
    EXPECT_EQ(s.attr(3, 2), 4);
    EXPECT_EQ(s.attr(1, 2), 143);
    EXPECT_EQ(s.attr(13, 2), 143);
    EXPECT_EQ(s.attr(80, 25), 4);  // the screen was cleared in red on black
    EXPECT_EQ(s.text(3, 1, 60), "Memory allocation request failed, dude. About 500k required ");
    EXPECT_EQ(s.attr(1, 3), 2);
    EXPECT_EQ(s.list("cursor"), (std::vector<long>{1, 4}));
    auto menu = vtest::snapshot(v.run, "0004");
    EXPECT_EQ(menu.vram, vtest::snapshot(v.run, "0002").vram);
    EXPECT_EQ(menu.number("attr"), vtest::snapshot(v.run, "0002").number("attr"));

    // 450,000 bytes are enough.
    Viewing enough;
    view(enough, 10, "Esc Esc", {{"VORK_MEMORY", "450000"}});
    EXPECT_EQ(vtest::snapshot(enough.run, "0003").number("mode"), 19);
}

TEST(View320, EnterWithNoFileListedDoesNothing) {
    TempDir dir;
    auto r = vtest::run(MURVEX_BIN, dir.path(), vtest::RunOptions{"v Enter Esc", {}});
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(vtest::snapshot(r, "0003").vram, vtest::snapshot(r, "0002").vram);
}

TEST(View320, ScrollKeyRules) {
    struct Case {
        int scan;
        uint32_t lastrow, from, to;
        bool redraw;
    } cases[] = {
        {up, 100, 1, 1, false},     {up, 100, 0, 0, false},    {up, 100, 2, 0, true},
        {down, 100, 98, 100, true}, {down, 100, 99, 99, false}, {down, 100, 100, 100, false},
        {pgup, 300, 66, 1, true},   {pgup, 300, 65, 0, true},
        {pgdn, 65, 0, 0, false},    {pgdn, 66, 0, 1, true},    {pgdn, 131, 50, 66, true},
        {pgdn, 132, 0, 65, true},   {pgdn, 132, 1, 67, true},  {pgdn, 300, 168, 233, true},
        {pgdn, 300, 169, 235, true},
        {end, 65, 3, 3, false},     {end, 66, 0, 1, true},     {home, 300, 200, 0, true},
        {left, 300, 100, 100, false},
    };
    for (const auto& c : cases) {
        uint32_t toprow = c.from;
        EXPECT_EQ(scrollkey320(c.scan, c.lastrow, toprow), c.redraw)
            << "scan " << c.scan << " R " << c.lastrow << " from " << c.from;
        EXPECT_EQ(toprow, c.to) << "scan " << c.scan << " R " << c.lastrow << " from " << c.from;
    }
}

}  // namespace
