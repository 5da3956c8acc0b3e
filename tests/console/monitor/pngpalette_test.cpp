// A picture in colours of its own written with a palette where 256 colours
// hold it, every frame of an animation in the one palette, and in 24-bit
// colour past that: read back pixel for pixel.
#include <gtest/gtest.h>

#include <vector>

#include "console/monitor/png.h"
#include "support/png_read.h"

namespace {

// `width` x `height` pixels cycling through `colours` colours of no palette's.
con::Frame coloured(int width, int height, int colours) {
    con::Frame f{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        f.rgb.push_back(0x123400 + static_cast<uint32_t>(i * 7 % colours));
    return f;
}

uint32_t colour_at(const vtest::Apng& png, const con::Frame& f, std::size_t i) {
    if (!f.rgb.empty()) return f.rgb[i];
    const con::Rgb c = png.image.palette.at(f.pixels[i]);
    return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

TEST(PngPalette, ColoursOfTheirOwnGetAPaletteWhereTheyFitOne) {
    struct Case {
        int colours;
        int depth;  // 24: RGB
    } cases[] = {{2, 1}, {16, 4}, {17, 8}, {256, 8}, {257, 24}, {1000, 24}};
    for (const Case c : cases) {
        SCOPED_TRACE(c.colours);
        const con::Frame first = coloured(61, 37, c.colours);
        // A band in which every pixel changes to the next of the same colours.
        std::vector<con::PngBand> bands(1);
        bands[0].y = 5;
        bands[0].lines = con::Frame{61, 3, {}};
        for (std::size_t i = 0; i < 61 * 3; ++i) {
            const uint32_t k = first.rgb[5 * 61 + i] - 0x123400;
            bands[0].lines.rgb.push_back(0x123400 + (k + 1) % static_cast<uint32_t>(c.colours));
        }
        const vtest::Apng png = vtest::read_apng(con::encode_picture(first, 1, bands, 16, 70));
        const int depth = png.image.frame.rgb.empty() ? png.image.depth : 24;
        EXPECT_EQ(depth, c.depth);
        for (std::size_t i = 0; i < first.rgb.size(); ++i)
            ASSERT_EQ(colour_at(png, png.image.frame, i), first.rgb[i]) << i;
        ASSERT_EQ(png.frames.size(), 2u);
        // The band's pixels, wherever the changed part the file holds lies.
        const vtest::ApngFrame& later = png.frames[1];
        for (uint32_t y = 0; y < static_cast<uint32_t>(later.pixels.height); ++y)
            for (uint32_t x = 0; x < static_cast<uint32_t>(later.pixels.width); ++x) {
                const uint32_t by = later.y + y - 5, bx = later.x + x;
                ASSERT_EQ(colour_at(png, later.pixels, y * later.pixels.width + x),
                          bands[0].lines.rgb[by * 61 + bx])
                    << x << "," << y;
            }
    }
}

}  // namespace
