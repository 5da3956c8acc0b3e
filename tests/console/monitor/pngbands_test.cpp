// Text cells drawn and packed a band of lines at a time read back exactly as
// the cells drawn whole: at every band height, in both phases of the blink,
// stretched, made larger, in colours of their own; the thumbnail likewise;
// and no band asked for is taller than the band height.
#include "console/monitor/pngbands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/monitor/aspect.h"
#include "console/monitor/shrink.h"
#include "console/monitor/textbands.h"
#include "support/png_read.h"

namespace {

constexpr uint32_t columns = 7, rows = 30;

// Letters, blocks and line-drawing codes in scattered attributes; the blink
// bit only on rows 3 to 5, so the second frame covers part of the picture.
std::vector<uint8_t> picture() {
    const char chars[] = "AB\xC4\xDB x#\xB3";
    std::vector<uint8_t> cells;
    for (uint32_t i = 0; i < rows * columns; ++i) {
        const uint32_t row = i / columns;
        auto attr = static_cast<uint8_t>(i * 37 % 256);
        if (row < 3 || row > 5) attr &= 0x7F;
        cells.push_back(static_cast<uint8_t>(chars[i % 8]));
        cells.push_back(attr);
    }
    return cells;
}

con::Frame larger(const con::Frame& f, int scale) {
    con::Frame big = f;
    big.width *= scale;
    big.height *= scale;
    const std::size_t area = static_cast<std::size_t>(big.width) * big.height;
    big.pixels.resize(f.pixels.empty() ? 0 : area);
    big.rgb.resize(f.rgb.empty() ? 0 : area);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) {
            const std::size_t to = static_cast<std::size_t>(y) * big.width + x,
                              from = static_cast<std::size_t>(y / scale) * f.width + x / scale;
            if (f.pixels.empty())
                big.rgb[to] = f.rgb[from];
            else
                big.pixels[to] = f.pixels[from];
        }
    return big;
}

con::Frame crop(const con::Frame& f, const con::Frame& like, uint32_t x0, uint32_t y0) {
    con::Frame part = like;
    for (int y = 0; y < like.height; ++y)
        for (int x = 0; x < like.width; ++x)
            part.rgb[static_cast<std::size_t>(y) * like.width + x] =
                f.rgb[(y0 + y) * static_cast<std::size_t>(f.width) + x0 + x];
    return part;
}

// A frame's colours, 0xRRGGBB a pixel, whether it holds them or indices of
// its DAC: a picture in colours of its own is written with a palette where
// one holds them.
// A frame read back takes its colours from the file's palette, one drawn
// from its DAC.
std::vector<uint32_t> colours(const con::Frame& f, const std::vector<con::Rgb>& palette) {
    if (!f.rgb.empty()) return f.rgb;
    std::vector<uint32_t> out;
    out.reserve(f.pixels.size());
    for (const uint8_t i : f.pixels) {
        const con::Rgb c = i < palette.size() ? palette[i] : con::Rgb{1, 2, 3};
        out.push_back(uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
    }
    return out;
}
std::vector<uint32_t> colours(const con::Frame& f) {
    return colours(f, std::vector<con::Rgb>(f.dac.begin(), f.dac.end()));
}

// The cells drawn whole, as the picture shows them.
con::Frame whole(const std::vector<uint8_t>& cells, uint32_t count, bool chars_on,
                 const con::TextLook& look) {
    con::Frame f;
    con::TextLook some = look;
    if (!some.cellcolours.empty()) some.cellcolours.resize(std::size_t{count} * columns * 2);
    con::render_cells(cells.data(), static_cast<int>(count), chars_on, some, f);
    if (look.aspect) f = con::stretch_rows(f, 0, f.height).lines;
    return f;
}

// The PNG file written `band` lines at a time; the tallest band asked for.
std::string banded(con::BandedPicture p, int scale, int band, int& tallest) {
    tallest = 0;
    for (con::DrawLines* draw : {&p.first, &p.later}) {
        if (!*draw) continue;
        *draw = [inner = *draw, &tallest](int y, int count, con::Frame& f) {
            tallest = std::max(tallest, count);
            inner(y, count, f);
        };
    }
    std::string png;
    EXPECT_TRUE(con::write_banded(p, scale, band, [&](std::string_view piece) {
        png.append(piece);
        return true;
    }));
    return png;
}

struct Look {
    const char* what;
    con::TextLook look;
    int scale = 1;
};

std::vector<Look> looks() {
    con::TextLook base;
    base.columns = columns;
    std::vector<Look> out;
    out.push_back({"the VGA's", base, 1});
    out.push_back({"made larger", base, 3});
    con::TextLook l = base;
    l.ice = true;
    out.push_back({"iCE colours", l, 1});
    l = base;
    l.aspect = true;
    out.push_back({"stretched", l, 2});
    l = base;
    l.spacing = 8;
    for (uint32_t i = 0; i < 16; ++i) l.palette.push_back(0x102030u * i + 7);
    out.push_back({"a palette of its own", l, 1});
    l = base;
    for (uint32_t i = 0; i < rows * columns * 2; ++i)
        l.cellcolours.push_back(i * 0x010305u & 0xFFFFFF);
    l.aspect = true;
    out.push_back({"each cell's own colours, stretched", l, 1});
    return out;
}

TEST(PngBands, ABandAtATimeReadsBackAsTheCellsDrawnWhole) {
    const std::vector<uint8_t> cells = picture();
    for (const Look& c : looks()) {
        const con::Frame shown = larger(whole(cells, rows, true, c.look), c.scale),
                         hidden = larger(whole(cells, rows, false, c.look), c.scale);
        for (int band : {1, 5, 16, 37, 100000}) {
            SCOPED_TRACE(testing::Message() << c.what << ", bands of " << band);
            int tallest = 0;
            const vtest::Apng png = vtest::read_apng(
                banded(con::text_bands(cells.data(), rows, c.look), c.scale, band, tallest));
            EXPECT_LE(tallest, band);
            EXPECT_EQ(png.image.frame.width, shown.width);
            EXPECT_EQ(png.image.frame.height, shown.height);
            EXPECT_EQ(colours(png.image.frame, png.image.palette), colours(shown));
            // With iCE colours nothing blinks.
            ASSERT_EQ(png.animated, !c.look.ice);
            if (c.look.ice) continue;
            ASSERT_EQ(png.frames.size(), 2u);
            if (!png.image.frame.pixels.empty()) {
                EXPECT_EQ(colours(vtest::shown_after_each(png).at(1), png.image.palette),
                          colours(hidden));
            } else {
                const vtest::ApngFrame& f = png.frames[1];
                EXPECT_EQ(f.pixels, crop(hidden, f.pixels, f.x, f.y));
            }
        }
    }
}

TEST(PngBands, TheThumbnailABandAtATimeIsTheFirstScreenHalved) {
    const std::vector<uint8_t> cells = picture();
    for (const Look& c : looks()) {
        con::TextLook look = c.look;
        look.aspect = false;  // a thumbnail is never stretched
        const con::Frame expected = con::shrink_frame(whole(cells, 25, true, look), 2);
        for (int band : {1, 3, 100000}) {
            SCOPED_TRACE(testing::Message() << c.what << ", bands of " << band);
            int tallest = 0;
            const vtest::Apng png = vtest::read_apng(
                banded(con::thumbnail_bands(cells.data(), rows, look, 2), 1, band, tallest));
            EXPECT_LE(tallest, band);
            EXPECT_FALSE(png.animated);
            EXPECT_EQ(png.image.frame.width, expected.width);
            EXPECT_EQ(colours(png.image.frame, png.image.palette), colours(expected));
        }
    }
}

// A band of the wrong size, a draw that fails, and a refusing output each
// stop the writing.
TEST(PngBands, AWrongBandOrARefusingOutputFails) {
    const std::vector<uint8_t> cells = picture();
    con::TextLook look;
    look.columns = columns;
    const con::BandedPicture good = con::text_bands(cells.data(), rows, look);
    const auto ok = [](std::string_view) { return true; };
    con::BandedPicture shortband = good;
    shortband.first = [inner = good.first](int y, int count, con::Frame& f) {
        inner(y, count, f);
        if (y > 0) f.height -= 1, f.pixels.resize(f.pixels.size() - f.width);
    };
    EXPECT_FALSE(con::write_banded(shortband, 1, 16, ok));
    int calls = 0;
    EXPECT_FALSE(con::write_banded(good, 1, 16, [&](std::string_view) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(con::write_banded(good, 1, 0, ok));
    EXPECT_TRUE(con::write_banded(good, 1, 16, ok));
}

}  // namespace
