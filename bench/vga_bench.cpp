// The VGA viewers' drawing in the emulated machine: one full redraw and one
// scroll step (block move and the new bottom row) of each mode, done through
// video memory and the graphics controller as the viewers do it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "console/console.h"
#include "murvex/vga320/raster320.h"
#include "murvex/vga320/screen320.h"
#include "murvex/vga640/raster640.h"
#include "murvex/vga640/screen640.h"

namespace {

const int headless = setenv("VORK_DISPLAY", "headless", 1);

// A raster of every colour, so no write is a repeat of the byte before.
std::vector<uint8_t> raster() {
    std::vector<uint8_t> r(450000);
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>((i * 7 + i / 480) & 15);
    return r;
}

void BM_Redraw320(benchmark::State& state) {
    auto r = raster();
    murvex::pix320 = r.data();
    con::setvideomode(0x13);
    for (auto _ : state) murvex::redraw320(100);
    state.SetBytesProcessed(state.iterations() * 64000);
    murvex::pix320 = nullptr;
}
BENCHMARK(BM_Redraw320)->Unit(benchmark::kMicrosecond);

void BM_ScrollStep320(benchmark::State& state) {
    auto r = raster();
    murvex::pix320 = r.data();
    con::setvideomode(0x13);
    uint32_t n = 0;
    for (auto _ : state) {
        murvex::scrollup320();
        murvex::drawrow320(n++ % 376, 195);
    }
    murvex::pix320 = nullptr;
}
BENCHMARK(BM_ScrollStep320)->Unit(benchmark::kMicrosecond);

void BM_Redraw640(benchmark::State& state) {
    auto r = raster();
    murvex::pix640 = r.data();
    con::setvideomode(0x12);
    murvex::scrollup640();  // leaves write mode 2, as the viewer has it before any redraw
    for (auto _ : state) murvex::redraw640(100);
    murvex::pix640 = nullptr;
}
BENCHMARK(BM_Redraw640)->Unit(benchmark::kMicrosecond);

void BM_ScrollStep640(benchmark::State& state) {
    auto r = raster();
    murvex::pix640 = r.data();
    con::setvideomode(0x12);
    uint32_t n = 0;
    for (auto _ : state) {
        murvex::scrollup640();
        murvex::drawrow640(n++ % 375, 95);
    }
    murvex::pix640 = nullptr;
}
BENCHMARK(BM_ScrollStep640)->Unit(benchmark::kMicrosecond);

}  // namespace
