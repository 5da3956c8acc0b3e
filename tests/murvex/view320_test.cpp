// The 320x200 viewer's own rules: Up and Down, and the first screen redrawn
// after the scroll-in. What both viewers share is in vgaview_test.cpp.
#include <gtest/gtest.h>

#include "support/run.h"
#include "vgapicture.h"

namespace {

using vtest::numbered;
using vtest::Viewing;

const vtest::VgaViewer& v320 = vtest::viewer320;

void view(Viewing& v, uint32_t lastrow, const std::string& keys) {
    vtest::view(v, v320, lastrow, keys);
}
int from_top(uint32_t toprow) { return v320.from_top(toprow); }
int scrolled_in(uint32_t n) { return v320.scrolled_in(n); }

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

}  // namespace
