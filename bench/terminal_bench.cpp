// The terminal display's cost per frame: bytes sent and time to encode, for a
// full repaint of a busy picture, a one-row scroll of it and a one-cell change,
// beside what repainting every cell with its colours would send.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>

#include "console/terminal/colours.h"
#include "console/terminal/frame.h"
#include "console/terminal/glyphs.h"
#include "support/busy_page.h"

namespace {

using con::TermCaps;
using con::TermColours;
using con::TermPage;
using con::TermScreen;

using vtest::busy_page;
using vtest::Vram;

TermCaps caps_for(const benchmark::State& state) {
    return TermCaps{static_cast<TermColours>(state.range(0)), true, true};
}

const char* depth_name(int64_t d) { return d == 0 ? "24bit" : d == 1 ? "256" : "16"; }

void report(benchmark::State& state, std::size_t bytes) {
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetLabel(depth_name(state.range(0)));
}

// Every cell positioned, coloured and written: the cost without damage
// tracking, colour runs or scrolls.
std::string naive_repaint(const Vram& v, const TermCaps& caps) {
    std::string out = "\x1b[H";
    char buf[64];
    for (int r = 0; r < 25; ++r) {
        std::snprintf(buf, sizeof buf, "\x1b[%d;1H", r + 1);
        out += buf;
        for (int c = 0; c < 80; ++c) {
            const uint8_t ch = v[2 * (r * 80 + c)], a = v[2 * (r * 80 + c) + 1];
            const uint32_t f = con::vga_rgb[a & 15], b = con::vga_rgb[(a >> 4) & 7];
            if (caps.colours == TermColours::truecolour)
                std::snprintf(buf, sizeof buf, "\x1b[38;2;%u;%u;%u;48;2;%u;%u;%um", f >> 16,
                              f >> 8 & 255, f & 255, b >> 16, b >> 8 & 255, b & 255);
            else
                std::snprintf(buf, sizeof buf, "\x1b[38;5;%d;48;5;%dm", con::vga_palette256[a & 15],
                              con::vga_palette256[(a >> 4) & 7]);
            out += buf;
            out += con::glyph_bytes(ch, true);
        }
    }
    return out;
}

// The frame from what the terminal shows to the next page, encoded over and over.
void encode_frames(benchmark::State& state, const TermScreen& now, const TermPage& next) {
    const TermCaps caps = caps_for(state);
    std::string out;
    for (auto _ : state) {
        out.clear();
        con::encode_frame(now, next, caps, out);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, out.size());
}

// The frame from one text page to the next, the first shown.
void encode_change(benchmark::State& state, const Vram& before, const Vram& after) {
    encode_frames(state, TermScreen::showing(con::page_from_text(before.data(), true)),
                  con::page_from_text(after.data(), true));
}

void BM_FullRepaint(benchmark::State& state) {
    encode_frames(state, TermScreen::unknown(), con::page_from_text(busy_page(1).data(), true));
}

void BM_ScrollOneRow(benchmark::State& state) {
    const Vram before = busy_page(1);
    Vram after;
    std::memcpy(after.data(), before.data() + 160, 3840);        // one row up...
    std::memcpy(after.data() + 3840, busy_page(2).data(), 160);  // ...a new one in
    encode_change(state, before, after);
}

void BM_OneCell(benchmark::State& state) {
    const Vram before = busy_page(1);
    Vram after = before;
    after[2 * (12 * 80 + 40)] = 'Q';
    after[2 * (12 * 80 + 40) + 1] = 0x1E;
    encode_change(state, before, after);
}

void BM_NaiveFullRepaint(benchmark::State& state) {
    const TermCaps caps = caps_for(state);
    const Vram page = busy_page(1);
    std::string out;
    for (auto _ : state) {
        out = naive_repaint(page, caps);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, out.size());
}

// The page printed on the main screen at the end.
void BM_Printback(benchmark::State& state) {
    const TermCaps caps = caps_for(state);
    const Vram page = busy_page(1);
    std::string out;
    out.reserve(con::printback_max_bytes);
    for (auto _ : state) {
        out.clear();
        con::encode_printback(page.data(), caps, out);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, out.size());
}

// Colour depths: 0 24-bit, 1 256 colours, 2 16 colours.
BENCHMARK(BM_FullRepaint)->DenseRange(0, 2);
BENCHMARK(BM_ScrollOneRow)->DenseRange(0, 2);
BENCHMARK(BM_OneCell)->DenseRange(0, 2);
BENCHMARK(BM_NaiveFullRepaint)->DenseRange(0, 1);
BENCHMARK(BM_Printback)->DenseRange(0, 2);

}  // namespace
