// The interpreter's speed into each of its three targets, and the whole
// two-pass load of a picture, on a 198,000-byte picture (the largest the text
// viewer takes) that changes colour nearly every cell and moves the cursor
// often. It keeps within 374 rows, so every target reads all of it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "murvex/ansi/ansi.h"
#include "murvex/textview/textgrid.h"
#include "murvex/vga/views.h"

namespace {

constexpr std::size_t picturebytes = 198000;

// The console starts with the first file opened; it needs no device here.
const int headless = setenv("VORK_DISPLAY", "headless", 1);

// A dense picture: rows of 80 cells, most cells after a colour change, with
// forward skips, saved and restored detours up and down, and absolute
// positions, each row ended by CR LF. Cut to exactly picturebytes.
std::string densepicture() {
    static const char shades[] = "\xB0\xB1\xB2\xDB\xDC\xDF\xDD\xDE\xC4\xB3\xFE";
    static const char letters[] = "VORKadelic0123456789.:;!";
    uint32_t x = 2463534242u;  // xorshift: the same picture on every run
    auto next = [&x](uint32_t n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x % n;
    };
    std::string s;
    char seq[32];
    for (int row = 0; s.size() < picturebytes; ++row) {
        for (int col = 0; col < 80;) {
            switch (next(16)) {
            case 0:
            case 1: {  // skip ahead
                int n = 1 + static_cast<int>(next(4));
                if (col + n >= 80) break;
                std::snprintf(seq, sizeof seq, "\x1b[%dC", n);
                s += seq;
                col += n;
                continue;
            }
            case 2:  // a detour one row up, then back
                if (row > 0) s += "\x1b[s\x1b[A\x1b[1;35m\xF9\x1b[u";
                break;
            case 3:  // down and back up
                s += "\x1b[s\x1b[2B\x1b[0;36m\xFA\x1b[2A\x1b[u";
                break;
            case 4:  // the same place, absolutely
                std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", row + 1, col + 1);
                s += seq;
                break;
            default:
                break;
            }
            if (next(10) < 7) {
                std::snprintf(seq, sizeof seq, "\x1b[%s3%u;4%um", next(2) ? "1;" : "0;", next(8),
                              next(8));
                s += seq;
            }
            s += next(3) ? shades[next(sizeof shades - 1)] : letters[next(sizeof letters - 1)];
            ++col;
        }
        s += "\r\n";
    }
    s.resize(picturebytes);
    return s;
}

// The picture on disk for the whole run.
class Picture {
public:
    Picture() {
        path_ = (std::filesystem::temp_directory_path() / "vork-ansi-bench.ans").string();
        bytes_ = densepicture();
        std::ofstream(path_, std::ios::binary) << bytes_;
    }
    ~Picture() { std::filesystem::remove(path_); }
    const char* path() const { return path_.c_str(); }
    uint32_t lines() const {
        uint32_t n = 0;
        for (char c : bytes_) n += c == '\n';
        return n;
    }

private:
    std::string path_, bytes_;
};

const Picture& picture() {
    static const Picture p;
    return p;
}

// renderansi alone, the target prepared outside the timing.
template <typename Prepare>
void renderinto(benchmark::State& state, std::vector<uint8_t>& block, Prepare prepare) {
    uint32_t lastrow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        murvex::AnsiTarget t = prepare(block.data());
        con::File* f = con::fopen(picture().path(), "rb");
        state.ResumeTiming();
        lastrow = murvex::renderansi(f, t, true);
        benchmark::DoNotOptimize(block.data());
        state.PauseTiming();
        con::fclose(f);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picturebytes));
    state.counters["lastrow"] = lastrow;
    state.counters["lines"] = picture().lines();
}

void BM_RenderText(benchmark::State& state) {
    std::vector<uint8_t> grid(murvex::textgridbytes);
    const uint32_t bufsize = 2 * picturebytes + 4000;
    renderinto(state, grid, [&](uint8_t* g) {
        for (uint32_t i = 0; i < bufsize; i += 2) {
            g[i] = 32;
            g[i + 1] = 15;
        }
        return murvex::textgrid(g, bufsize);
    });
}
BENCHMARK(BM_RenderText)->Unit(benchmark::kMillisecond);

void BM_Render(benchmark::State& state, const murvex::VgaRaster& raster) {
    std::vector<uint8_t> pix(raster.bytes);
    const uint32_t cleared = murvex::clearbytes(raster, picture().lines());
    renderinto(state, pix, [&](uint8_t* p) {
        std::memset(p, 0, cleared);
        return murvex::vgagrid(raster, p, cleared);
    });
}
void BM_Render320(benchmark::State& state) { BM_Render(state, murvex::vga320.raster); }
void BM_Render640(benchmark::State& state) { BM_Render(state, murvex::vga640.raster); }
BENCHMARK(BM_Render320)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render640)->Unit(benchmark::kMillisecond);

// The text viewer's whole load: pre-scan, blanking the picture area, render.
void BM_LoadText(benchmark::State& state) {
    std::vector<uint8_t> grid(murvex::textgridbytes);
    for (auto _ : state) {
        bool hasesc = false;
        uint32_t lines = 0;
        con::File* f = con::fopen(picture().path(), "rb");
        murvex::prescan(f, hasesc, lines);
        con::fclose(f);
        const uint32_t bufsize = 2 * picturebytes + 4000;
        for (uint32_t i = 0; i < bufsize; i += 2) {
            grid[i] = 32;
            grid[i + 1] = 15;
        }
        f = con::fopen(picture().path(), "rb");
        benchmark::DoNotOptimize(murvex::renderansi(f, grid.data(), bufsize, hasesc));
        con::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picturebytes));
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state, const murvex::VgaRaster& raster) {
    std::vector<uint8_t> pix(raster.bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(murvex::rasterize(raster, picture().path(), pix.data()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picturebytes));
}
void BM_Load320(benchmark::State& state) { BM_Load(state, murvex::vga320.raster); }
void BM_Load640(benchmark::State& state) { BM_Load(state, murvex::vga640.raster); }
BENCHMARK(BM_Load320)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load640)->Unit(benchmark::kMillisecond);

}  // namespace
