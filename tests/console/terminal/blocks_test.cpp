// The graphics modes in block characters, fed into a real terminal emulator:
// each cell must show its two samples of the scaled screen in the VGA's exact
// colours, frame after frame, and nothing may be drawn beside the picture.
#include "console/terminal/blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "support/emulator.h"
#include "support/vga_colours.h"
#include "support/vga_paint.h"

namespace {

using con::BlockPage;
using con::ScreenFit;
using con::TermCaps;
using con::TermColours;
using con::TermSize;
using vtest::Emulator;

const TermColours depths[] = {TermColours::truecolour, TermColours::palette256,
                              TermColours::ansi16};

uint32_t expected_rgb(const Emulator& e, TermColours depth, int colour) {
    if (depth == TermColours::palette256) return e.palette(vtest::vga_nearest_xterm256[colour]);
    return vtest::vga_colours[colour];
}

// Every cell of the emulator against the screen scaled to the fit's samples;
// with `one_colour` (a terminal that draws the half blocks two columns wide),
// each cell in the colour of its upper sample.
::testing::AssertionResult shows(const Emulator& e, const con::Vga& vga, const ScreenFit& f,
                                 TermColours depth, int rows, int cols, bool one_colour = false) {
    std::vector<uint8_t> samples;
    con::scale_screen(vga, f.width, f.height, samples);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const Emulator::Cell got = e.at(r, c);
            const bool inside =
                r >= f.row && r < f.row + f.rows && c >= f.col && c < f.col + f.cols;
            if (!inside) {
                if (got.glyph != 0 || got.bg != Emulator::default_bg)
                    return ::testing::AssertionFailure()
                           << "drawn beside the picture at " << c << "," << r;
                continue;
            }
            const int sr = 2 * (r - f.row), sc = c - f.col;
            const int upper = samples[sr * f.width + sc];
            const int lower = one_colour ? upper : samples[(sr + 1) * f.width + sc];
            uint32_t shown_upper, shown_lower;
            switch (got.glyph) {
            case U'▀':
                shown_upper = got.fg, shown_lower = got.bg;
                break;
            case U'▄':
                shown_upper = got.bg, shown_lower = got.fg;
                break;
            case U'█':
                shown_upper = shown_lower = got.fg;
                break;
            case U' ':
                shown_upper = shown_lower = got.bg;
                break;
            default:
                return ::testing::AssertionFailure() << "cell " << c << "," << r << " shows U+"
                                                     << std::hex << uint32_t(got.glyph);
            }
            if (got.width != 1 || shown_upper != expected_rgb(e, depth, upper) ||
                shown_lower != expected_rgb(e, depth, lower))
                return ::testing::AssertionFailure()
                       << "cell " << c << "," << r << " shows " << std::hex << shown_upper << "/"
                       << shown_lower << ", wanted colours " << std::dec << upper << "/" << lower;
        }
    return ::testing::AssertionSuccess();
}

std::string encode(const BlockPage* now, const BlockPage& next, const TermCaps& caps) {
    std::string out;
    con::encode_blocks(now, next, caps, out);
    return out;
}

TEST(TerminalBlocks, EmulatorShowsEverySampleInItsColours) {
    const TermSize sizes[] = {{100, 30}, {80, 25}, {90, 60}, {160, 50, 9, 20}};
    con::Vga vga;
    for (int mode : {con::mode_vga320, con::mode_vga640}) {
        vtest::paint_random(vga, mode, static_cast<unsigned>(mode));
        for (const TermSize& size : sizes)
            for (TermColours depth : depths) {
                SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(size.cols) +
                             "x" + std::to_string(size.rows) + ", depth " +
                             std::to_string(int(depth)));
                Emulator e(size.rows, size.cols);
                e.feed("\x1b[41mleft over from text mode");  // cleared by the first frame
                const BlockPage page = con::block_page(vga, con::fit_blocks(size));
                e.feed(encode(nullptr, page, TermCaps{depth, true, false}));
                EXPECT_TRUE(shows(e, vga, page.fit, depth, size.rows, size.cols));
                EXPECT_FALSE(e.cursor_visible());
            }
    }
}

// The viewers' scroll steps and single pixels, one frame after another into
// one terminal, each frame sending only what changed; on terminals that left
// the start's probe unanswered (probe 0), drew every glyph one column wide
// (1), or drew the ambiguous ones, the half blocks among them, two wide (2).
TEST(TerminalBlocks, EmulatorFollowsEveryFrameOfAScroll) {
    const TermSize size{100, 30};
    for (int run = 0; run < 9; ++run) {
        const TermColours depth = depths[run % 3];
        const int probe = run / 3;
        SCOPED_TRACE(std::to_string(int(depth)) + ", probe " + std::to_string(probe));
        TermCaps caps{depth, true, depth == TermColours::truecolour};
        con::Vga vga;
        vtest::paint_random(vga, con::mode_vga320, 5);
        Emulator e(size.rows, size.cols, probe == 2);
        if (probe > 0) {
            ASSERT_TRUE(vtest::answer_probe(e, caps));
        }
        BlockPage shown = con::block_page(vga, con::fit_blocks(size));
        e.feed(encode(nullptr, shown, caps));
        std::mt19937 rng(9);
        for (int n = 0; n < 40; ++n) {
            if (n % 4 == 3) {
                vga.write(rng() % 64000, static_cast<uint8_t>(rng() % 16));
            } else {
                // Three lines up, three new ones in at the foot.
                for (uint32_t i = 0; i + 960 < 0x10000; ++i) vga.write(i, vga.read(i + 960));
                for (uint32_t i = 63040; i < 64000; ++i)
                    vga.write(i, static_cast<uint8_t>(rng() % 16));
            }
            const BlockPage next = con::block_page(vga, con::fit_blocks(size));
            const std::string f = encode(&shown, next, caps);
            if (n % 4 == 3) {
                EXPECT_LT(f.size(), 100u) << "a pixel is a cell at most: " << n;
            }
            e.feed(f);
            ASSERT_TRUE(shows(e, vga, next.fit, depth, size.rows, size.cols, probe == 2))
                << "frame " << n;
            shown = next;
        }
        EXPECT_EQ(encode(&shown, shown, caps), "") << "an unchanged screen costs nothing";
    }
}

TEST(TerminalBlocks, OneChangedSampleRewritesItsCellAlone) {
    const TermSize size{100, 30};
    const TermCaps caps{TermColours::truecolour, true, false};
    con::Vga vga;
    vtest::paint(vga, con::mode_vga320, [](int, int) { return 1; });
    const BlockPage before = con::block_page(vga, con::fit_blocks(size));

    // A pixel no sample falls on changes nothing on the terminal.
    vga.write(0, 14);
    EXPECT_EQ(encode(&before, con::block_page(vga, con::fit_blocks(size)), caps), "");

    // Cell 10 of row 5 takes its upper sample from pixel 42 of line 35.
    vga.write(35 * 320 + 42, 14);
    const std::string f = encode(&before, con::block_page(vga, con::fit_blocks(size)), caps);
    EXPECT_EQ(f, "\x1b[6;21H\x1b[38;2;255;255;85;48;2;0;0;170m▀");
}

// The SGR parameters of a frame that set a bright background (100-107).
int bright_backgrounds(const std::string& f) {
    int n = 0;
    for (std::size_t at = f.find("\x1b["); at != std::string::npos; at = f.find("\x1b[", at + 1)) {
        const std::size_t end = f.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || f[end] != 'm') continue;
        std::string params = f.substr(at + 2, end - at - 2) + ";";
        for (std::size_t p = 0, q; (q = params.find(';', p)) != std::string::npos; p = q + 1) {
            const int v = q > p ? std::stoi(params.substr(p, q - p)) : 0;
            n += v >= 100 && v <= 107;
        }
    }
    return n;
}

// Where a 16-colour terminal may lack bright backgrounds, a bright colour goes
// in the foreground whenever the pair allows.
TEST(TerminalBlocks, SixteenColoursPutTheBrightColourInFront) {
    const TermSize size{8, 3};  // sample lines 16, 50, 83, 116, 150, 183
    const TermCaps caps{TermColours::ansi16, true, false};
    con::Vga vga;
    // Rows of cells: bright over bright, bright over dark, dark over dark.
    vtest::paint(vga, con::mode_vga320, [](int, int y) { return y < 100 ? 12 : 1; });
    Emulator e(3, 8);
    std::string f = encode(nullptr, con::block_page(vga, con::fit_blocks(size)), caps);
    e.feed(f);
    EXPECT_TRUE(shows(e, vga, con::fit_blocks(size), caps.colours, 3, 8));
    EXPECT_EQ(bright_backgrounds(f), 0) << f;
    // Dark over bright.
    vtest::paint(vga, con::mode_vga320, [](int, int y) { return y < 100 ? 1 : 12; });
    f = encode(nullptr, con::block_page(vga, con::fit_blocks(size)), caps);
    e.feed(f);
    EXPECT_TRUE(shows(e, vga, con::fit_blocks(size), caps.colours, 3, 8));
    EXPECT_EQ(bright_backgrounds(f), 0) << f;
    // Two bright colours in one cell need one.
    vtest::paint(vga, con::mode_vga320, [](int, int y) { return y < 100 ? 12 : 14; });
    EXPECT_GT(
        bright_backgrounds(encode(nullptr, con::block_page(vga, con::fit_blocks(size)), caps)), 0);
}

}  // namespace
