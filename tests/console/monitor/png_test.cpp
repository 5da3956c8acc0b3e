// The PNG writer's files read back pixel for pixel: the fewest bits a pixel
// the colours need, pictures made larger, ones too large to pack in one
// piece, and the later frames of an animation, which hold only what changed.
#include "console/monitor/png.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include "support/png_read.h"

namespace {

// A frame of indices up to `top`, scattered so that they pack poorly.
con::Frame pattern(int width, int height, uint8_t top) {
    con::Frame f{width, height, {}};
    for (unsigned i = 0; i < static_cast<unsigned>(width * height); ++i)
        f.pixels.push_back(static_cast<uint8_t>((i * 2654435761u >> 13) % (top + 1u)));
    f.pixels.back() = top;
    return f;
}

con::Frame larger(const con::Frame& f, int scale) {
    con::Frame big{f.width * scale, f.height * scale, {}};
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) big.pixels.push_back(f.at(x / scale, y / scale));
    return big;
}

TEST(Png, FramesReadBackExactlyInTheFewestBitsTheirColoursNeed) {
    struct Case {
        int width, height;
        uint8_t top;  // the highest index used
        int depth;
    };
    // Widths that leave a line's last byte part empty at each depth.
    for (const Case c :
         {Case{1, 1, 0, 1}, Case{13, 3, 1, 1}, Case{7, 4, 3, 2}, Case{5, 3, 15, 4},
          Case{720, 400, 15, 4}, Case{9, 2, 16, 8}, Case{5, 3, 40, 8}, Case{320, 200, 255, 8}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " to " << int(c.top));
        const con::Frame f = pattern(c.width, c.height, c.top);
        for (int scale : {1, 3}) {
            const vtest::PngImage img = vtest::read_png(con::encode_picture(f, scale));
            EXPECT_EQ(img.depth, c.depth);
            EXPECT_EQ(img.frame, larger(f, scale)) << "scale " << scale;
            // As many colours as the depth holds; at 8 bits, those used.
            ASSERT_EQ(img.palette.size(), c.depth == 8 ? c.top + 1u : 1u << c.depth);
            for (std::size_t i = 0; i < img.palette.size(); ++i)
                EXPECT_EQ(img.palette[i], con::vga_palette[i]) << "entry " << i;
        }
        const vtest::PngImage snapshot = vtest::read_png(con::encode_png(f));
        EXPECT_EQ(snapshot.depth, c.depth);
        EXPECT_EQ(snapshot.frame, f);
    }
}

// The most the packing of a picture's lines added to the peak memory of a
// process of its own, in KiB.
long packing_peak_kib(const con::Frame& f, int scale) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const bool made = !con::encode_picture(f, scale).empty();
        getrusage(RUSAGE_SELF, &after);
        const long grew = made ? after.ru_maxrss - before.ru_maxrss : -1;
        (void)!write(fds[1], &grew, sizeof grew);
        _exit(0);
    }
    close(fds[1]);
    long grew = -1;
    if (read(fds[0], &grew, sizeof grew) != sizeof grew) grew = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return grew;
}

// A picture whose lines would take tens of megabytes unpacked is packed a
// line at a time, holding no more than a line of them, and reads back the
// same.
TEST(Png, APictureTooLargeToPackInOnePieceReadsBackTheSame) {
    const con::Frame f = pattern(720, 400, 255);
    // 18 MB of lines at 8 times the size, packed to far less.
    const long grew = packing_peak_kib(f, 8);
    ASSERT_GE(grew, 0);
    EXPECT_LT(grew, 8 * 1024) << "KiB more at the peak";
    const vtest::Apng png =
        vtest::read_apng(con::encode_picture(f, 8, {{0, pattern(720, 400, 7)}}));
    EXPECT_EQ(png.image.frame, larger(f, 8));
    ASSERT_EQ(png.frames.size(), 2u);
    EXPECT_EQ(png.frames[1].pixels.width * png.frames[1].pixels.height, 720 * 400 * 64);
}

// `band` drawn over `f` from line y.
con::Frame over(con::Frame f, int y, const con::Frame& band) {
    std::copy(band.pixels.begin(), band.pixels.end(), f.pixels.begin() + y * f.width);
    return f;
}

// The later frames cover the rectangle of what changes. Where the depth
// has an index no frame uses, it is transparent and stands for every pixel
// left as it was, the frame drawn over the one before, when that packs
// smaller (as for a few pixels far apart); otherwise the frame holds those
// pixels too and replaces what was there.
TEST(Png, LaterFramesHoldOnlyThePixelsThatChange) {
    for (const uint8_t top : {15, 7}) {
        SCOPED_TRACE(testing::Message() << "colours to " << int(top));
        const con::Frame first = pattern(40, 30, top);
        // Lines 10-19 again, with three pixels far apart changed.
        con::Frame band{40, 10, {first.pixels.begin() + 400, first.pixels.begin() + 800}};
        for (const auto& [x, y] : {std::pair{1, 0}, {38, 9}, {20, 5}})
            band.pixels[y * 40 + x] = static_cast<uint8_t>(band.pixels[y * 40 + x] ^ 1);
        // The same lines again unchanged, then a band putting the first's back.
        const con::Frame same{40, 10, {first.pixels.begin() + 400, first.pixels.begin() + 800}};
        struct Case {
            std::vector<con::PngBand> bands;
            std::vector<std::array<int, 4>> at;  // x, y, width, height of each
        } cases[] = {
            {{{10, band}}, {{1, 10, 38, 10}}},
            {{{10, same}}, {{0, 10, 1, 1}}},
            {{{10, band}, {10, same}}, {{1, 10, 38, 10}, {1, 10, 38, 10}}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.bands.size());
            for (int scale : {1, 2}) {
                const vtest::Apng png =
                    vtest::read_apng(con::encode_picture(first, scale, c.bands, 16, 70));
                ASSERT_TRUE(png.animated);
                ASSERT_EQ(png.frames.size(), c.bands.size() + 1);
                const std::vector<con::Frame> canvas = vtest::shown_after_each(png);
                con::Frame want = first;
                EXPECT_EQ(canvas[0], larger(want, scale));
                EXPECT_EQ(png.image.frame, larger(want, scale));
                for (std::size_t i = 0; i < c.bands.size(); ++i) {
                    want = over(want, c.bands[i].y, c.bands[i].lines);
                    EXPECT_EQ(canvas[i + 1], larger(want, scale)) << "after band " << i;
                    const vtest::ApngFrame& f = png.frames[i + 1];
                    const auto [x, y, w, h] = c.at[i];
                    EXPECT_EQ(
                        (std::array<int, 4>{int(f.x), int(f.y), f.pixels.width, f.pixels.height}),
                        (std::array<int, 4>{x * scale, y * scale, w * scale, h * scale}))
                        << "band " << i << " at scale " << scale;
                    // A frame of one pixel packs no smaller clear.
                    if (top == 7) {
                        EXPECT_EQ(f.blend, f.pixels.width > scale ? 1 : 0);
                    }
                    EXPECT_EQ(f.delay_num, 16);
                    EXPECT_EQ(f.delay_den, 70);
                }
            }
        }
    }
}

TEST(Png, BandsOutsideThePictureAreRefused) {
    const con::Frame first = pattern(8, 8, 3);
    for (const con::PngBand& b :
         {con::PngBand{-1, pattern(8, 2, 3)}, con::PngBand{7, pattern(8, 2, 3)},
          con::PngBand{0, pattern(9, 2, 3)}, con::PngBand{0, con::Frame{8, 0, {}}}})
        EXPECT_EQ(con::encode_picture(first, 1, {b}), "") << b.y << " " << b.lines.width;
}

}  // namespace
