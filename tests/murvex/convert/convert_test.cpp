// murvex's converter: a picture exported in each mode must be what the viewer
// of that mode shows of it, pixel for pixel, and a blinking picture an
// animated PNG whose two frames differ exactly in its blinking cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/monitor/font.h"
#include "console/monitor/render.h"
#include "murvex/convert/commands.h"
#include "murvex/convert/convert_fixture.h"
#include "murvex/convert/vgapicture.h"
#include "murvex/sauce_record.h"
#include "support/browser.h"
#include "support/packs.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

using namespace convert_tests;

TEST(MurvexExport, TextModeIsTheTextViewersScreenThenTheRestOfThePicture) {
    TempDir dir;
    dir.write("PIC.VRK", busy_picture(40));
    // Browse on, so the picture's first screen stands at once.
    const auto r = view(dir, "b Enter Esc Esc");
    const vtest::PngImage screen = vtest::read_png(vtest::read_file(r.snapshots / "0003.png"));
    ASSERT_EQ(vtest::snapshot(r, "0003").ch(1, 1), 1) << "not the picture's first screen";

    const vtest::Apng png = exported(dir, {});
    const con::Frame& f = png.image.frame;
    EXPECT_FALSE(png.animated);
    ASSERT_EQ(f.width, 720);
    ASSERT_EQ(f.height, 40 * 16) << "rows 0 to 39: the empty row the last wrap reached is none";
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 720; ++x)
            ASSERT_EQ(f.at(x, y), screen.frame.at(x, y)) << "pixel " << x << "," << y;
    for (std::size_t i = 0; i < png.image.palette.size(); ++i)
        EXPECT_EQ(png.image.palette[i], con::vga_palette[i]);

    // The rest: rows 16 to 39 as the viewer shows them after scrolling down,
    // above the empty row it scrolled to.
    const auto down = view(dir, "b Enter End Esc Esc");
    const vtest::PngImage last = vtest::read_png(vtest::read_file(down.snapshots / "0004.png"));
    for (int y = 0; y < 24 * 16; ++y)
        for (int x = 0; x < 720; ++x)
            ASSERT_EQ(f.at(x, 16 * 16 + y), last.frame.at(x, y)) << "pixel " << x << "," << y;
}

// The VGA viewers after Home and after End, against the exported raster: the
// raster's columns of the screen show its lines from the top row on screen.
struct RasterCase {
    const char* mode;
    const char* keys;       // to the viewer, Home, End
    int home, end;          // the snapshots after Home and after End
    int left, width, cell;  // the raster's first screen column, its width, lines a row
    int screenrows, screenlines, endtop;  // rows an End shows from (R - endtop)
};

TEST(MurvexExport, VgaModesAreTheRastersTheViewersShow) {
    constexpr int lastrow = 150;
    TempDir dir;
    dir.write("PIC.VRK", busy_picture(lastrow));
    for (const RasterCase c :
         {RasterCase{"320", "v Enter Home End Esc Esc", 4, 5, 80, 160, 3, 66, 200, 65},
          RasterCase{"640", "v v Enter Home End Esc Esc", 5, 6, 200, 240, 5, 96, 480, 95}}) {
        SCOPED_TRACE(c.mode);
        const vtest::Apng png = exported(dir, {"--mode", c.mode});
        const con::Frame& f = png.image.frame;
        ASSERT_EQ(f.width, c.width);
        ASSERT_EQ(f.height, (lastrow + 1) * c.cell);
        const auto r = view(dir, c.keys);
        for (auto [snap, top] : {std::pair{c.home, 0}, std::pair{c.end, lastrow - c.endtop}}) {
            const vtest::Snapshot s = vtest::snapshot(r, vtest::numbered(snap));
            ASSERT_EQ(s.height, c.screenlines);
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const int line = top * c.cell + y;
                    const int want = line < f.height ? f.at(x, line) : 0;
                    ASSERT_EQ(s.pixel(c.left + x, y), want)
                        << "snapshot " << snap << " pixel " << c.left + x << "," << y;
                }
        }
    }
}

TEST(MurvexExport, ScaleDrawsEachPixelAsASquare) {
    TempDir dir;
    dir.write("PIC.VRK", busy_picture(3));
    for (const char* mode : {"text", "320", "640"}) {
        const con::Frame one = exported(dir, {"--mode", mode}).image.frame;
        const con::Frame three = exported(dir, {"--mode", mode, "--scale=3"}).image.frame;
        ASSERT_EQ(three.width, 3 * one.width) << mode;
        ASSERT_EQ(three.height, 3 * one.height) << mode;
        for (int y = 0; y < three.height; ++y)
            for (int x = 0; x < three.width; ++x)
                ASSERT_EQ(three.at(x, y), one.at(x / 3, y / 3)) << mode << " " << x << "," << y;
    }
}

TEST(MurvexExport, BlinkingCellsMakeAnAnimationOfTheTwoPhases) {
    TempDir dir;
    // Row 3: a blinking word (its space shows no change); row 5: blinking
    // blanks and a blinking glyph in its background's colour, which look
    // alike in both phases; row 30, below the first screen: blinking blocks.
    std::string pic =
        "\r\n\r\n\r\n          " + sgr(14, 1, true) + "BLINK ME" + sgr(7, 0) + " still";
    pic += "\r\n\r\n" + sgr(7, 4, true) + "    " + sgr(2, 2, true) + "X" + sgr(7, 0);
    for (int i = 0; i < 25; ++i) pic += "\r\n";
    pic += "     " + sgr(12, 0, true) + "\xDB\xDB" + sgr(7, 0) + "\xDB\r\n";
    dir.write("PIC.VRK", pic);
    const std::set<std::pair<int, int>> blinking = {{3, 10}, {3, 11}, {3, 12}, {3, 13}, {3, 14},
                                                    {3, 16}, {3, 17}, {30, 5}, {30, 6}};

    const vtest::Apng png = exported(dir, {});
    ASSERT_TRUE(png.animated);
    EXPECT_EQ(png.plays, 0u) << "blinks for ever";
    ASSERT_EQ(png.frames.size(), 2u);
    const con::Frame& shown = png.frames[0].pixels;
    EXPECT_EQ(shown, png.image.frame) << "a viewer without animation shows the first phase";
    for (const vtest::ApngFrame& f : png.frames) {
        // 16 of the VGA's 70 refreshes a second each.
        EXPECT_EQ(f.delay_num, 16);
        EXPECT_EQ(f.delay_den, 70);
        EXPECT_EQ(f.dispose, 0);
    }
    // The second phase, drawn over the first where its frame lies.
    const con::Frame hidden = vtest::shown_after_each(png).at(1);
    const vtest::ApngFrame& band = png.frames[1];
    // The frame holds the rectangle of the changed pixels and no more.
    int left = 720, top = shown.height, right = -1, bottom = -1;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < 720; ++x)
            if (shown.at(x, y) != hidden.at(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = y;
            }
    EXPECT_EQ((std::array<int, 4>{int(band.x), int(band.y), band.pixels.width, band.pixels.height}),
              (std::array<int, 4>{left, top, right - left + 1, bottom - top + 1}));

    ASSERT_EQ(shown.height, 31 * 16);  // down to row 30, the last drawn on
    for (int row = 0; row < 31; ++row)
        for (int col = 0; col < 80; ++col) {
            int differ = 0;
            std::set<int> hiddencolours;
            for (int y = row * 16; y < row * 16 + 16; ++y)
                for (int x = col * 9; x < col * 9 + 9; ++x) {
                    differ += shown.at(x, y) != hidden.at(x, y);
                    hiddencolours.insert(hidden.at(x, y));
                }
            EXPECT_EQ(differ > 0, blinking.count({row, col}) == 1)
                << "row " << row << " col " << col;
            if (differ > 0) {
                EXPECT_EQ(hiddencolours.size(), 1u) << "a hidden cell shows its background only";
            }
        }
}

// Under --scale the blink's second phase is as much larger and as much
// lower as the picture, so it still falls on the blinking cells.
TEST(MurvexExport, TheBlinkPhaseScalesWithThePicture) {
    TempDir dir;
    dir.write("PIC.VRK", "\r\n\r\n\r\n   " + sgr(14, 1, true) + "BLINK" + sgr(7, 0) + "\r\n\r\n" +
                             sgr(12, 0, true) + "\xDB");
    const vtest::Apng one = exported(dir, {});
    ASSERT_EQ(one.frames.size(), 2u);
    const vtest::ApngFrame& band = one.frames[1];
    ASSERT_EQ(band.y / 16, 3u) << "the band starts on the first blinking row";
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        const vtest::Apng big = exported(dir, {"--scale", std::to_string(scale)});
        ASSERT_EQ(big.frames.size(), 2u);
        const vtest::ApngFrame& scaled = big.frames[1];
        EXPECT_EQ(scaled.x, band.x * scale);
        EXPECT_EQ(scaled.y, band.y * scale);
        ASSERT_EQ(scaled.pixels.width, band.pixels.width * scale);
        ASSERT_EQ(scaled.pixels.height, band.pixels.height * scale);
        for (int y = 0; y < scaled.pixels.height; ++y)
            for (int x = 0; x < scaled.pixels.width; ++x)
                ASSERT_EQ(scaled.pixels.at(x, y), band.pixels.at(x / scale, y / scale))
                    << x << "," << y;
    }
}

TEST(MurvexExport, TheWholePictureEvenWhereTheCursorEndsHigher) {
    TempDir dir;
    // 40 rows drawn, then back to the top: the export keeps every row the
    // picture reached; without a size limit, a file past the text viewer's.
    std::string pic;
    for (int i = 0; i < 40; ++i) pic += sgr(i % 15 + 1, 0) + "row\r\n";
    pic += "\x1b[1;1H" + std::string(200000, 'x');
    dir.write("PIC.VRK", pic);
    EXPECT_EQ(exported(dir, {}).image.frame.height, 2500 * 16)
        << "200,000 letters reach the grid's last row";
    dir.write("PIC.VRK", pic.substr(0, pic.size() - 200000));
    // The text export ends at the last row drawn on; the VGA views keep
    // the row the final line end moved to.
    EXPECT_EQ(exported(dir, {}).image.frame.height, 40 * 16);
    EXPECT_EQ(exported(dir, {"--mode", "320"}).image.frame.height, 41 * 3);
    EXPECT_EQ(exported(dir, {"--mode", "640"}).image.frame.height, 41 * 5);
}

// A frame's colours summed up as the browser's page below sums them.
int32_t rgba_sum(const con::Frame& f, const std::vector<con::Rgb>& palette) {
    uint32_t h = 0;
    for (const uint8_t v : f.pixels)
        h = h * 31 + palette.at(v).r * 7u + palette.at(v).g * 3u + palette.at(v).b + 255u;
    return static_cast<int32_t>(h);
}

// A real browser's own reading of the animation: headless Chromium decodes
// each frame as a viewer shows it (WebCodecs' ImageDecoder), and each must
// be what the frames read here show. A few letters blinking far apart over
// detailed rows of few colours, whose frame leaves the rest clear; and the
// same below rows of every colour, whose frame holds the band's own pixels.
TEST(MurvexExport, ABrowserShowsBothPhasesOfTheBlink) {
    ASSERT_TRUE(vtest::have_command("chromium"))
        << "chromium is missing: scripts/setup.sh installs it";
    std::string few = "  " + sgr(14, 1, true) + "BLINK" + sgr(7, 0) + "\r\n";
    for (int r = 0; r < 30; ++r) {
        for (int c = 0; c < 80; ++c)
            few += sgr((r + c) % 7 + 1, (r * 3 + c / 2) % 8) +
                   static_cast<char>(33 + (r * 7 + c) % 90);
    }
    few += sgr(7, 0) + "\r\n" + std::string(60, ' ') + sgr(12, 0, true) + "\xDB\xDB" + sgr(7, 0);
    const struct {
        std::string picture;
        int blend;
    } cases[] = {{few, 1}, {busy_picture(2) + few, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blend);
        TempDir dir;
        dir.write("PIC.VRK", c.picture);
        const vtest::Apng png = exported(dir, {});
        ASSERT_EQ(png.frames.size(), 2u);
        EXPECT_EQ(png.frames[1].blend, c.blend);
        std::string want = "frames 2";
        for (const con::Frame& f : vtest::shown_after_each(png))
            want += " " + std::to_string(f.width) + "x" + std::to_string(f.height) + ":" +
                    std::to_string(rgba_sum(f, png.image.palette));
        // The decoding runs beside the page's timers, which keep the
        // browser's virtual time from running out before it is done.
        dir.write("check.html",
                  "<!DOCTYPE html><pre id=r>waiting</pre><script>"
                  "let done=false;(function spin(){if(!done)setTimeout(spin,10);})();"
                  "const x=new XMLHttpRequest();x.open('GET','OUT.PNG');"
                  "x.responseType='arraybuffer';x.onload=async()=>{let t='';try{"
                  "const d=new ImageDecoder({data:new Uint8Array(x.response),type:'image/png'});"
                  "await d.tracks.ready;const n=d.tracks.selectedTrack.frameCount;t='frames '+n;"
                  "for(let i=0;i<n;i++){const v=(await d.decode({frameIndex:i})).image;"
                  "const c=new OffscreenCanvas(v.displayWidth,v.displayHeight);"
                  "const g=c.getContext('2d');g.drawImage(v,0,0);v.close();"
                  "const p=g.getImageData(0,0,c.width,c.height).data;let h=0;"
                  "for(let k=0;k<p.length;k+=4)h=(Math.imul(h,31)+p[k]*7+p[k+1]*3+p[k+2]+p[k+3])|0;"
                  "t+=' '+c.width+'x'+c.height+':'+h;}}catch(e){t='error '+e;}"
                  "document.getElementById('r').textContent=t;done=true;};x.send();"
                  "</script>");
        const int code = vtest::dump_dom(dir.path(), 600000, 120);
        ASSERT_EQ(code, 0);
        const std::string dom = vtest::read_file(dir.path() / "dom.html");
        EXPECT_NE(dom.find(want), std::string::npos) << want << "\n" << dom;
    }
}

}  // namespace