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

// That raster in a viewer's raster pointer, the VGA in the viewer's mode;
// the pointer let go at the end.
class Viewing {
public:
    Viewing(uint8_t*& pix, int mode) : pix_(pix), raster_(raster()) {
        pix_ = raster_.data();
        con::setvideomode(mode);
    }
    ~Viewing() { pix_ = nullptr; }

private:
    uint8_t*& pix_;
    std::vector<uint8_t> raster_;
};

void BM_Redraw320(benchmark::State& state) {
    Viewing viewing(murvex::pix320, 0x13);
    for (auto _ : state) murvex::redraw320(100);
    state.SetBytesProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_Redraw320)->Unit(benchmark::kMicrosecond);

// The picture up a step and the new bottom row drawn from the raster's
// first `rows` rows, over and over.
void scrollsteps(benchmark::State& state, void (*scrollup)(), void (*drawrow)(uint32_t, uint32_t),
                 uint32_t rows, uint32_t bottom) {
    uint32_t n = 0;
    for (auto _ : state) {
        scrollup();
        drawrow(n++ % rows, bottom);
    }
}

void BM_ScrollStep320(benchmark::State& state) {
    Viewing viewing(murvex::pix320, 0x13);
    scrollsteps(state, murvex::scrollup320, murvex::drawrow320, 376, 195);
}
BENCHMARK(BM_ScrollStep320)->Unit(benchmark::kMicrosecond);

void BM_Redraw640(benchmark::State& state) {
    Viewing viewing(murvex::pix640, 0x12);
    murvex::scrollup640();  // leaves write mode 2, as the viewer has it before any redraw
    for (auto _ : state) murvex::redraw640(100);
}
BENCHMARK(BM_Redraw640)->Unit(benchmark::kMicrosecond);

void BM_ScrollStep640(benchmark::State& state) {
    Viewing viewing(murvex::pix640, 0x12);
    scrollsteps(state, murvex::scrollup640, murvex::drawrow640, 375, 95);
}
BENCHMARK(BM_ScrollStep640)->Unit(benchmark::kMicrosecond);

}  // namespace
