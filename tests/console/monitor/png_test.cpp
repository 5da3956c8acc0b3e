#include "console/monitor/png.h"

#include <gtest/gtest.h>

#include "support/png_read.h"

namespace {

TEST(Png, FramesReadBackExactlyWithTheirVgaColours) {
    struct Case {
        int width, height;
        uint8_t top;  // the highest index used
    };
    for (const Case c : {Case{5, 3, 40}, Case{720, 400, 15}, Case{1, 1, 0}, Case{320, 200, 255}}) {
        con::Frame f{c.width, c.height, {}};
        for (int i = 0; i < c.width * c.height; ++i)
            f.pixels.push_back(static_cast<uint8_t>(i * 13 % (c.top + 1)));
        f.pixels.back() = c.top;
        const vtest::PngImage img = vtest::read_png(con::encode_png(f));
        EXPECT_EQ(img.frame, f) << c.width << "x" << c.height;
        ASSERT_EQ(img.palette.size(), c.top + 1u);
        for (int i = 0; i <= c.top; ++i)
            EXPECT_EQ(img.palette[i], con::vga_palette[i]) << "entry " << i;
    }
}

}  // namespace
