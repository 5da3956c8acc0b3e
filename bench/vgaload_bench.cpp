// The VGA viewers' load (pre-scan and rendering) of pictures far larger than
// any picture: files of zeros of 1 MB, 100 MB and 4 GB, sparse (holes the
// disk does not hold), and 100 MB written out on disk. Zeros hold neither an
// ESC nor a line end, so the pre-scan cannot stop early on them; the
// rendering stops at the raster's last row whatever the size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/scratch_dir.h"
#include "murvex/vga/views.h"

namespace {

namespace fs = std::filesystem;

// The console starts with the first file opened; it needs no device here.
const int headless = setenv("VORK_DISPLAY", "headless", 1);

constexpr int64_t mb = 1'000'000;

// A directory holding ZEROS.VRK of the benchmark's size, sparse or written
// out, entered for the benchmark.
class Picture : bench::ScratchDir {
public:
    Picture(int64_t bytes, bool sparse) : ScratchDir("vork-bench-vga-" + std::to_string(getpid())) {
        const fs::path file = path() / "ZEROS.VRK";
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) throw std::runtime_error("cannot make " + file.string());
        if (sparse) {
            if (ftruncate(fd, bytes) != 0) throw std::runtime_error("cannot size " + file.string());
        } else {
            const std::vector<char> zeros(1 << 20, 0);
            for (int64_t left = bytes; left > 0;) {
                const ssize_t n = ::write(fd, zeros.data(), std::min<int64_t>(left, zeros.size()));
                if (n <= 0) throw std::runtime_error("cannot write " + file.string());
                left -= n;
            }
        }
        ::close(fd);
    }
};

void BM_Load(benchmark::State& state, const murvex::VgaRaster& raster) {
    const int64_t bytes = state.range(0) * mb;
    Picture picture(bytes, state.range(1) != 0);
    std::vector<uint8_t> pix(raster.bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(murvex::rasterize(raster, "ZEROS.VRK", pix.data()));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetLabel(state.range(1) ? "sparse" : "written");
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"MB", "sparse"});
    b->Args({1, 1})->Args({100, 1})->Args({4000, 1})->Args({100, 0});
    b->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
}

void BM_Load320(benchmark::State& state) { BM_Load(state, murvex::vga320.raster); }
void BM_Load640(benchmark::State& state) { BM_Load(state, murvex::vga640.raster); }
BENCHMARK(BM_Load320)->Apply(sizes);
BENCHMARK(BM_Load640)->Apply(sizes);

}  // namespace
