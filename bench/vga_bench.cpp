// The VGA viewers' drawing in the emulated machine: one full redraw and one
// scroll step (block move and the new bottom row) of each mode, done through
// video memory and the graphics controller as the viewers do it; and a
// redraw of a raster as wide as each screen shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "murvex/vga/views.h"

namespace {

const int headless = setenv("VORK_DISPLAY", "headless", 1);

// A raster of every colour, so no write is a repeat of the byte before.
std::vector<uint8_t> raster() {
    std::vector<uint8_t> r(450000);
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>((i * 7 + i / 480) & 15);
    return r;
}

// The raster in the view's mode, drawn from raster row 100; in the 640x480
// mode after a scroll step, which leaves write mode 2 as the viewer has it
// before any redraw.
// A raster `columns` wide fills as much of the screen as it has room for.
void BM_Redraw(benchmark::State& state, const murvex::VgaView& v, uint32_t columns = 80) {
    auto r = raster();
    *v.pix = r.data();
    con::setvideomode(v.screen.videomode);
    v.screen.scrollup();
    const murvex::VgaRaster wide = murvex::rasterwidth(v.raster, columns);
    const murvex::Placement shown = murvex::placement(v.screen, wide, r.data());
    // Row 100, or the lowest a screenful of a wide raster's fewer rows starts on.
    const uint32_t toprow = std::min<uint32_t>(100, wide.rows - v.screen.rows);
    for (auto _ : state) v.screen.redraw(shown, toprow);
    *v.pix = nullptr;
}

// One step of the scroll-in: the screen up a row, the next row at the bottom.
void BM_ScrollStep(benchmark::State& state, const murvex::VgaView& v) {
    auto r = raster();
    *v.pix = r.data();
    con::setvideomode(v.screen.videomode);
    const murvex::Placement shown = murvex::placement(v.screen, v.raster, r.data());
    uint32_t n = 0;
    for (auto _ : state) {
        v.screen.scrollup();
        v.screen.drawrow(shown, n++ % v.raster.rows, v.screen.newrowat);
    }
    *v.pix = nullptr;
}

void BM_Redraw320(benchmark::State& state) {
    BM_Redraw(state, murvex::vga320);
    state.SetBytesProcessed(state.iterations() * 64000);
}
void BM_Redraw640(benchmark::State& state) { BM_Redraw(state, murvex::vga640); }
void BM_Redraw320Wide(benchmark::State& state) { BM_Redraw(state, murvex::vga320, 160); }
void BM_Redraw640Wide(benchmark::State& state) { BM_Redraw(state, murvex::vga640, 213); }
void BM_ScrollStep320(benchmark::State& state) { BM_ScrollStep(state, murvex::vga320); }
void BM_ScrollStep640(benchmark::State& state) { BM_ScrollStep(state, murvex::vga640); }
BENCHMARK(BM_Redraw320)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollStep320)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redraw640)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollStep640)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redraw320Wide)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Redraw640Wide)->Unit(benchmark::kMicrosecond);

}  // namespace
