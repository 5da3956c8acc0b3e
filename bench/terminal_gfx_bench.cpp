// The terminal display's cost per frame in the graphics modes: time to scale
// and encode, and bytes sent, for a full redraw and for one scroll step of the
// viewers (3 lines in 13h, 5 in 12h), in block characters at each colour
// depth and as kitty and sixel images.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "console/terminal/blocks.h"
#include "console/terminal/graphics.h"
#include "console/terminal/kitty.h"
#include "console/terminal/sixel.h"

namespace {

using con::TermCaps;
using con::TermColours;
using con::TermGraphics;
using con::TermSize;
using con::Vga;

// A picture as the viewers draw one: the raster of a busy ANSI page, each
// text cell a block of pixels (2x3 in 13h, 3x5 in 12h) in a pattern of its
// foreground and background, centred with black either side.
struct Screen {
    int mode, width, height, cell_w, cell_h, left, line_step;
};
const Screen screens[] = {{con::mode_vga320, 320, 200, 2, 3, 80, 3},
                          {con::mode_vga640, 640, 480, 3, 5, 200, 5}};

std::vector<uint8_t> raster(const Screen& s, int text_rows, unsigned variant) {
    std::mt19937 rng(variant);
    const int w = 80 * s.cell_w;
    std::vector<uint8_t> r(static_cast<std::size_t>(w) * text_rows * s.cell_h);
    for (int row = 0; row < text_rows; ++row) {
        uint8_t fg = 7, bg = 0;
        for (int col = 0; col < 80; ++col) {
            if (rng() % 4 == 0)
                fg = static_cast<uint8_t>(rng() % 16), bg = static_cast<uint8_t>(rng() % 8);
            const uint32_t pattern = rng();
            for (int j = 0; j < s.cell_h; ++j)
                for (int i = 0; i < s.cell_w; ++i)
                    r[(static_cast<std::size_t>(row) * s.cell_h + j) * w + col * s.cell_w + i] =
                        (pattern >> (j * s.cell_w + i)) & 1 ? fg : bg;
        }
    }
    return r;
}

// The VGA showing the raster from pixel line `top` on.
void show(Vga& vga, const Screen& s, const std::vector<uint8_t>& r, int top) {
    vga.setmode(s.mode);
    const int w = 80 * s.cell_w;
    if (s.mode == con::mode_vga320) {
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < w; ++x)
                vga.write(static_cast<uint32_t>(y * 320 + s.left + x), r[(top + y) * w + x]);
        return;
    }
    vga.out(con::port_gc_index, con::gc_mode);
    vga.out(con::port_gc_data, 2);
    vga.out(con::port_gc_index, con::gc_bit_mask);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < w; ++x) {
            const int px = s.left + x;
            const auto at = static_cast<uint32_t>(y * 80 + px / 8);
            vga.out(con::port_gc_data, static_cast<uint8_t>(0x80 >> (px % 8)));
            vga.read(at);
            vga.write(at, r[(top + y) * w + x]);
        }
}

// Two frames of a view: before and after one scroll step.
struct Frames {
    Vga before, after;
    explicit Frames(const Screen& s) {
        const auto r = raster(s, 120, 7);
        show(before, s, r, 0);
        show(after, s, r, s.line_step);
    }
};

const TermSize term{100, 30, 10, 20};
const TermSize big_term{240, 67, 8, 16};

void report(benchmark::State& state, std::size_t bytes, const char* label) {
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetLabel(label);
}

const char* depth_name(int64_t d) { return d == 0 ? "24bit" : d == 1 ? "256" : "16"; }

// Args: screen (0 13h, 1 12h), colour depth (0 24-bit, 1 256, 2 16), big terminal.
void BM_BlocksFullRedraw(benchmark::State& state) {
    const Screen& s = screens[state.range(0)];
    const TermCaps caps{static_cast<TermColours>(state.range(1)), true, true};
    const TermSize& t = state.range(2) ? big_term : term;
    Frames f(s);
    std::string out;
    for (auto _ : state) {
        out.clear();
        const con::BlockPage page = con::block_page(f.after, con::fit_blocks(t));
        con::encode_blocks(nullptr, page, caps, out);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, out.size(), depth_name(state.range(1)));
}

void BM_BlocksScrollStep(benchmark::State& state) {
    const Screen& s = screens[state.range(0)];
    const TermCaps caps{static_cast<TermColours>(state.range(1)), true, true};
    const TermSize& t = state.range(2) ? big_term : term;
    Frames f(s);
    const con::BlockPage shown = con::block_page(f.before, con::fit_blocks(t));
    std::string out;
    for (auto _ : state) {
        out.clear();
        const con::BlockPage page = con::block_page(f.after, con::fit_blocks(t));
        con::encode_blocks(&shown, page, caps, out);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, out.size(), depth_name(state.range(1)));
}

// Images: every change sends the whole picture, so a scroll step costs what
// a full redraw does. Args: screen, protocol (1 kitty, 2 sixel).
void BM_ImageFrame(benchmark::State& state) {
    const Screen& s = screens[state.range(0)];
    const auto protocol = static_cast<TermGraphics>(state.range(1));
    if (protocol == TermGraphics::sixel && !con::sixel_available()) {
        state.SkipWithError("built without libchafa");
        return;
    }
    TermCaps caps{TermColours::truecolour, true, true};
    caps.graphics = protocol;
    Frames f(s);
    std::string out;
    bool flip = false;
    con::GraphicsScreen gfx;
    for (auto _ : state) {
        out.clear();
        gfx.frame(flip ? f.after : f.before, term, caps, out);  // a scroll step each time
        flip = !flip;
        benchmark::DoNotOptimize(out.data());
    }
    report(state, out.size(), protocol == TermGraphics::kitty ? "kitty" : "sixel");
}

BENCHMARK(BM_BlocksFullRedraw)
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0}})
    ->ArgsProduct({{0, 1}, {0}, {1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlocksScrollStep)
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0}})
    ->ArgsProduct({{0, 1}, {0}, {1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImageFrame)->ArgsProduct({{0, 1}, {1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
