// The monitor's cost per frame: the window renders up to 70 frames a second,
// and every snapshot encodes one PNG.
#include <benchmark/benchmark.h>

#include "console/monitor/png.h"
#include "console/monitor/render.h"

namespace {

// A busy text page: every code, every colour, some blinking, the cursor on.
con::Machine busy_page() {
    con::Machine m;
    for (int i = 0; i < 2000; ++i) {
        const uint8_t cell[2] = {static_cast<uint8_t>(i * 31), static_cast<uint8_t>(i * 17)};
        m.vramcopy(static_cast<std::size_t>(i) * 2, cell, 2);
    }
    m.gotoxy(40, 12);
    return m;
}

void BM_RenderText(benchmark::State& state) {
    const con::Machine m = busy_page();
    con::Frame f;
    for (auto _ : state) {
        con::render(m, {}, f);
        benchmark::DoNotOptimize(f.pixels.data());
    }
}
BENCHMARK(BM_RenderText);

void BM_EncodePngText(benchmark::State& state) {
    const con::Frame f = con::render(busy_page());
    std::size_t bytes = 0;
    for (auto _ : state) bytes = con::encode_png(f).size();
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePngText);

}  // namespace
