#include <gtest/gtest.h>

#include "murvex/vga640/keys640.h"
#include "support/run.h"
#include "vgapicture.h"

namespace {

using vtest::HalfBlockPicture;
using vtest::TempDir;
using vtest::numbered;

constexpr int home = 71, up = 72, pgup = 73, end = 79, down = 80, pgdn = 81;

struct Viewing {
    TempDir dir;
    HalfBlockPicture pic;
    vtest::RunResult run;
};

// murvex on a directory holding one picture whose last row is lastrow: V twice
// for the 640x480 viewer, Enter, then the keys.
void view(Viewing& v, uint32_t lastrow, const std::string& keys,
          std::map<std::string, std::string> env = {}) {
    v.pic.lastrow = lastrow;
    v.dir.write("PIC.VRK", v.pic.ansi());
    v.run = vtest::run(MURVEX_BIN, v.dir.path(), vtest::RunOptions{"v v Enter " + keys, env});
}

int from_top(uint32_t toprow) { return 5 * static_cast<int>(toprow); }
// After the scroll-in drew rows 0 to n: row n on the bottom text row.
int scrolled_in(uint32_t n) { return 5 * static_cast<int>(n) - 475; }

TEST(View640, ACompleteScrollInEndsWithTheLastRowAtTheBottom) {
    for (uint32_t r : {0u, 10u, 66u, 100u, 150u, 300u}) {
        Viewing v;
        view(v, r, "Esc Esc");
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        auto shown = vtest::snapshot(v.run, "0004");
        EXPECT_EQ(shown.number("mode"), 18);
        EXPECT_TRUE(vtest::shows(shown, v.pic, scrolled_in(r))) << "R = " << r;
        auto menu = vtest::snapshot(v.run, "0005");
        EXPECT_EQ(menu.number("mode"), 3);
        EXPECT_EQ(menu.vram, vtest::snapshot(v.run, "0003").vram) << "R = " << r;
        EXPECT_TRUE(vtest::black_outside_raster(v.run));
    }
}

TEST(View640, ScrollKeysOfATallPicture) {
    struct Step {
        const char* key;
        int base;
    };
    struct Case {
        uint32_t lastrow;
        std::vector<Step> steps;
    } cases[] = {
        // Starts at toprow 54 with rows 55 to 150 shown by the scroll-in.
        {150, {{"Down", scrolled_in(150)}, {"Up", from_top(49)}, {"Down", from_top(54)},
               {"Down", from_top(54)}, {"PgDn", from_top(55)}, {"Home", from_top(0)},
               {"End", from_top(55)}, {"Up", from_top(50)}, {"PgUp", from_top(0)},
               {"Up", from_top(0)}, {"x", from_top(0)}}},
        // Starts at toprow 204: R - 96 steps up to R - 101 and back, R - 100 does not.
        {300, {{"Up", from_top(199)}, {"Down", from_top(204)}, {"Down", from_top(204)},
               {"Home", from_top(0)}, {"PgDn", from_top(95)}, {"PgDn", from_top(190)},
               {"PgDn", from_top(205)}, {"Up", from_top(200)}, {"Down", from_top(200)},
               {"PgUp", from_top(105)}, {"End", from_top(205)}}},
    };
    for (const auto& c : cases) {
        std::string keys;
        for (const auto& s : c.steps) keys += std::string(s.key) + " ";
        Viewing v;
        view(v, c.lastrow, keys + "Esc Esc");
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, "0004"), v.pic, scrolled_in(c.lastrow)));
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, numbered(static_cast<int>(i) + 5)),
                                     v.pic, c.steps[i].base))
                << "R = " << c.lastrow << ", after " << c.steps[i].key << " (key " << i + 1 << ")";
        EXPECT_TRUE(vtest::black_outside_raster(v.run));
    }
}

TEST(View640, PicturesOfAScreenOrLessStayAsTheScrollInLeftThem) {
    for (uint32_t r : {0u, 10u, 96u}) {
        Viewing v;
        view(v, r, "Down Up End PgUp PgDn Home Enter Esc");
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        for (int n = 4; n <= 10; ++n)
            EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, numbered(n)), v.pic, scrolled_in(r)))
                << "R = " << r << ", snapshot " << n;
        EXPECT_EQ(vtest::snapshot(v.run, "0011").number("mode"), 3);
    }
}

TEST(View640, AKeyDuringTheScrollInLeavesThePartialPictureUntilTheNextKey) {
    struct Case {
        const char* keys;
        int after_next;  // the screen once the key after the stop was served
        const char* what;
    } cases[] = {
        {"after:5 x Up Esc Esc", from_top(49), "Up redraws from toprow 54"},
        {"after:5 Up x Esc Esc", scrolled_in(5), "the scan code of Up is an ignored key"},
    };
    for (const auto& c : cases) {
        Viewing v;
        view(v, 150, c.keys);
        ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
        // Read after the sixth row: rows 0 to 5 on the bottom six text rows.
        EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, "0004"), v.pic, scrolled_in(5))) << c.what;
        EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, "0005"), v.pic, scrolled_in(5))) << c.what;
        EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, "0006"), v.pic, c.after_next)) << c.what;
        EXPECT_TRUE(vtest::black_outside_raster(v.run));
    }
    // Esc in the scroll-in is thrown away; the next one leaves.
    Viewing v;
    view(v, 150, "after:5 Esc Esc Esc");
    EXPECT_TRUE(vtest::shows(vtest::snapshot(v.run, "0005"), v.pic, scrolled_in(5)));
    EXPECT_EQ(vtest::snapshot(v.run, "0006").number("mode"), 3);
}

TEST(View640, NotEnoughMemoryIsToldUnderTheBannerAndAKeyReturnsToTheMenu) {
    Viewing v;
    view(v, 10, "x Esc", {{"VORK_MEMORY", "449999"}});
    ASSERT_EQ(v.run.exit_code, 0) << v.run.err;
    auto s = vtest::snapshot(v.run, "0004");
    EXPECT_EQ(s.number("mode"), 3);
    EXPECT_EQ(s.text(2, 1, 21), "· <Insert Quarter> · ");
    EXPECT_EQ(s.attr(3, 2), 8);
    EXPECT_EQ(s.attr(1, 2), 0x8F);
    EXPECT_EQ(s.attr(20, 2), 0x8F);
    EXPECT_EQ(s.attr(80, 25), 8);
    EXPECT_EQ(s.text(3, 1, 60), "Memory allocation request failed, dude. About 500k required ");
    EXPECT_EQ(s.attr(1, 3), 2);
    auto menu = vtest::snapshot(v.run, "0005");
    EXPECT_EQ(menu.vram, vtest::snapshot(v.run, "0003").vram);
}

TEST(View640, ScrollKeyRules) {
    struct Case {
        int scan;
        uint32_t lastrow, from, to;
        bool redraw;
    } cases[] = {
        {up, 300, 5, 0, true},       {up, 300, 4, 0, true},       {up, 300, 0, 0, true},
        {down, 300, 199, 204, true}, {down, 300, 200, 200, false},
        {pgup, 300, 96, 1, true},    {pgup, 300, 95, 0, true},
        {pgdn, 95, 0, 0, false},     {pgdn, 96, 0, 1, true},      {pgdn, 191, 10, 96, true},
        {pgdn, 192, 0, 95, true},    {pgdn, 300, 108, 203, true}, {pgdn, 300, 109, 205, true},
        {end, 95, 7, 7, false},      {end, 374, 0, 279, true},    {home, 374, 279, 0, true},
        {82, 300, 50, 50, false},
    };
    for (const auto& c : cases) {
        uint32_t toprow = c.from;
        EXPECT_EQ(scrollkey640(c.scan, c.lastrow, toprow), c.redraw)
            << "scan " << c.scan << " R " << c.lastrow << " from " << c.from;
        EXPECT_EQ(toprow, c.to) << "scan " << c.scan << " R " << c.lastrow << " from " << c.from;
    }
}

}  // namespace
