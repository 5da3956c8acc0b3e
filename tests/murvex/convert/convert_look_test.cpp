// murvex's converter on pictures made for other screens: widths and iCE
// colours, fonts and letter spacing, as the options or a SAUCE record ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/host.h"
#include "console/monitor/font.h"
#include "console/monitor/render.h"
#include "murvex/convert/commands.h"
#include "murvex/convert/convert_fixture.h"
#include "murvex/convert/picture.h"
#include "murvex/convert/vgapicture.h"
#include "murvex/sauce_record.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

using namespace convert_tests;

// A picture drawn for a screen 160 columns wide in iCE colours: read on the
// screen's 80 it interleaves its rows and blinks; with --columns 160 and
// --ice every cell stands where it was drawn, the blink bit a bright
// background, and nothing moves.
//
// Its SAUCE record says so, after the Ctrl-Z that hides it from every
// viewer; --sauce takes it from there, and an option given wins over it.
TEST(MurvexExport, ColumnsAndIceReadAPictureAsItsOwnScreenShowedIt) {
    TempDir dir;
    vtest::SauceRecord record;
    record.picture = sgr(12, 1, true) + "L" + sgr(7, 0) + std::string(158, '.') + "R" + "N";
    record.picture += "\r\n\x1b[100CC\x1b[4;200HZ\r\n" + sgr(15, 6, true) + "\xC4";
    record.tinfo[0] = 160;
    record.flags = 1 | 4;  // iCE colours, 9-dot letters
    dir.write("PIC.VRK", record.bytes());
    struct Case {
        std::vector<std::string> options;
        con::TextLook look;
        bool animated;
        std::vector<WantCell> cells;
    };
    const Case cases[] = {
        {{},
         {},
         true,
         {{0, 0, 'L', 12, 1},
          {1, 79, 'R', 7, 0},
          {2, 0, 'N', 7, 0},
          {3, 0, 'C', 7, 0},
          {3, 79, 'Z', 7, 0},
          {5, 0, 0xC4, 15, 6}}},
        {{"--columns", "160", "--ice"},
         {160, true},
         false,
         {{0, 0, 'L', 12, 9},
          {0, 1, '.', 7, 0},
          {0, 159, 'R', 7, 0},
          {1, 0, 'N', 7, 0},
          {2, 100, 'C', 7, 0},
          {3, 159, 'Z', 7, 0},
          {5, 0, 0xC4, 15, 14}}},
        {{"--columns=160"},
         {160, false},
         true,
         {{0, 0, 'L', 12, 1}, {0, 159, 'R', 7, 0}, {2, 100, 'C', 7, 0}, {5, 0, 0xC4, 15, 6}}},
        {{"--ice"}, {80, true}, false, {{0, 0, 'L', 12, 9}, {1, 79, 'R', 7, 0}}},
        {{"--sauce"},
         {160, true},
         false,
         {{0, 0, 'L', 12, 9},
          {0, 159, 'R', 7, 0},
          {1, 0, 'N', 7, 0},
          {2, 100, 'C', 7, 0},
          {3, 159, 'Z', 7, 0},
          {5, 0, 0xC4, 15, 14}}},
        {{"--sauce", "--columns", "80"},
         {80, true},
         false,
         {{0, 0, 'L', 12, 9}, {1, 79, 'R', 7, 0}, {2, 0, 'N', 7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "plain" : c.options[0] + " " + c.options.back());
        const bool sauce = !c.options.empty() && c.options[0] == "--sauce";
        const vtest::Apng png = exported(dir, c.options);
        EXPECT_EQ(png.animated, c.animated);
        ASSERT_EQ(png.image.frame.width, static_cast<int>(c.look.columns) * 9);
        // The six rows drawn; the record's 25 lines pad them under --sauce.
        ASSERT_EQ(png.image.frame.height, (sauce ? 25 : 6) * 16);
        expect_cells(png.image.frame, c.look, c.cells);
    }
}

// --ice given wins over a record that says the picture blinks: the blink
// bit stays a bright background, and nothing is animated.
TEST(MurvexExport, IceGivenWinsOverARecordThatBlinks) {
    TempDir dir;
    vtest::SauceRecord record;
    record.picture = sgr(12, 1, true) + "L";
    record.flags = 4;  // no iCE colours, 9-dot letters
    dir.write("PIC.VRK", record.bytes());
    const vtest::Apng png = exported(dir, {"--sauce", "--ice"});
    EXPECT_FALSE(png.animated);
    expect_cells(png.image.frame, {80, true}, {{0, 0, 'L', 12, 9}});
}

// --aspect, or a record whose aspect flag asks for it under --sauce: 20 rows
// become 27, each a row of the square picture repeated by the one rule, so
// 400 rows are 540 and no colour is blended; the blinking phase likewise.
TEST(MurvexExport, AspectStretchesTheRowsAsACrtShowedThem) {
    TempDir dir;
    vtest::SauceRecord record;
    // The scene's reading takes a TAB as a move, not a glyph: none here, so
    // that the pictures with and without --sauce differ only by the aspect.
    std::string busy = busy_picture(30);
    std::replace(busy.begin(), busy.end(), '\t', '\xFE');
    record.picture = busy + sgr(14, 1, true) + "blink";
    record.tinfo[1] = 31;  // the rows drawn
    auto stretched_from = [](const con::Frame& square, int scale) {
        const int rows = square.height / scale;
        con::Frame want;
        want.width = square.width;
        want.height = rows * 27 / 20 * scale;
        for (int y = 0; y < want.height; ++y) {
            const int src = (y / scale) * rows / (rows * 27 / 20);
            for (int x = 0; x < square.width; ++x)
                want.pixels.push_back(square.at(x, src * scale + y % scale));
        }
        return want;
    };
    struct Case {
        uint8_t flags;
        std::vector<std::string> options;
        bool stretched;
    };
    const Case cases[] = {
        {0, {"--aspect"}, true},
        {0x08, {"--sauce"}, true},              // the flag: stretched
        {0x10, {"--sauce"}, false},             // the flag: square pixels
        {0x18, {"--sauce"}, false},             // no such value: not used
        {0x10, {"--sauce", "--aspect"}, true},  // the option wins
        {0x08, {"--aspect", "--scale", "2"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.flags) << " " << c.options.back());
        record.flags = c.flags | 0x04;  // 9-dot letters, as the square picture has
        dir.write("PIC.VRK", record.bytes());
        std::vector<std::string> square_options;
        int scale = 1;
        for (std::size_t i = 0; i < c.options.size(); ++i)
            if (c.options[i] == "--scale") {
                scale = std::stoi(c.options[i + 1]);
                square_options = {"--scale", c.options[i + 1]};
            }
        const vtest::Apng square = exported(dir, square_options);
        const vtest::Apng png = exported(dir, c.options);
        ASSERT_EQ(square.image.frame.height, 31 * 16 * scale);
        if (!c.stretched) {
            EXPECT_EQ(png.image.frame, square.image.frame);
            continue;
        }
        EXPECT_EQ(png.image.frame.height, 31 * 16 * 27 / 20 * scale);
        EXPECT_EQ(png.image.frame, stretched_from(square.image.frame, scale));
        // The hidden phase: the blinking row's band, stretched by the same rule.
        ASSERT_TRUE(png.animated);
        ASSERT_EQ(png.frames.size(), 2u);
        ASSERT_EQ(square.frames.size(), 2u);
        const con::Frame hidden = vtest::shown_after_each(square).at(1);
        EXPECT_EQ(vtest::shown_after_each(png).at(1), stretched_from(hidden, scale));
    }
    // 25 rows of 16 lines: the 400 of the screen become 540.
    std::string screen;
    for (int r = 0; r < 24; ++r) screen += "x\r\n";
    dir.write("PIC.VRK", screen + "hello");
    EXPECT_EQ(exported(dir, {"--aspect"}).image.frame.height, 540);

    // The budget counts the stretched rows: 1,567 rows of 420 columns fit in
    // 128 million pixels stretched, 1,568 do not (94.8 million unstretched),
    // and are refused before anything is drawn.
    con::TextLook wide;
    wide.columns = 420;
    wide.aspect = true;
    const con::PngSize fits = con::textpngsize(1567, 1, wide);
    EXPECT_EQ(fits.height, 1567u * 16 * 27 / 20);
    EXPECT_EQ(murvex::imagerefusal(fits.width, fits.height), "");
    std::string tall;
    for (int r = 0; r < 1568; ++r) tall += "x\r\n";
    dir.write("PIC.VRK", tall);
    const std::string out = (dir.path() / "BIG.PNG").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(
        exportcommand({out, "--aspect", "--columns", "420", (dir.path() / "PIC.VRK").string()}), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "murvex: the PNG image would be 3,780x33,868 pixels, 128,021,040: at most "
              "128,000,000; see murvex --help\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace