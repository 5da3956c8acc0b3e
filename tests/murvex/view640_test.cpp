// The 640x480 viewer's own rules: the first key read on the screen the
// scroll-in left. What both viewers share is in vgaview_test.cpp.
#include <gtest/gtest.h>

#include "support/run.h"
#include "vgapicture.h"

namespace {

using vtest::Viewing;

const vtest::VgaViewer& v640 = vtest::viewer640;

void view(Viewing& v, uint32_t lastrow, const std::string& keys) {
    vtest::view(v, v640, lastrow, keys);
}
int from_top(uint32_t toprow) { return v640.from_top(toprow); }
int scrolled_in(uint32_t n) { return v640.scrolled_in(n); }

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

}  // namespace
