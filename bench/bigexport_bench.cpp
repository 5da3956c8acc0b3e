// The peak memory of murvex --export on the largest pictures it draws, run
// as a user runs it: an XBin of 80x6,000 cells (720x96,000 pixels, 69
// million) and an ANSI of 1,000 rows of 420 columns read at its SAUCE
// record's width (3,780x16,000, 60 million). The image is drawn and packed a
// band of rows at a time, so the peak is the cells', a band's and the
// packed file's, not the image's (a byte a pixel would be 60 to 69 MB).
// Each run's peak resident memory (the child's ru_maxrss), its time and the
// PNG's size are the counters; a small picture's peak is the floor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/murvex_bin.h"
#include "bench/scratch_dir.h"
#include "bench/spawn.h"

namespace {

namespace fs = std::filesystem;

void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// An XBin of `width` x `height` cells in the VGA's font, packed as art
// packs: runs of one attribute over changing characters, the colours
// changing along each row.
std::string xbin(uint32_t width, uint32_t height) {
    std::string out = "XBIN\x1a";
    put16(out, width);
    put16(out, height);
    out += '\x10';  // 16-line font, the VGA's
    out += '\x04';  // packed, no palette, no font
    uint32_t made = 0;
    for (uint32_t row = 0; row < height; ++row)
        for (uint32_t col = 0; col < width; col += 8) {
            const uint32_t run = std::min<uint32_t>(8, width - col);
            out += static_cast<char>(2 << 6 | (run - 1));  // one attribute
            out += static_cast<char>((row * 7 + col) % 127 + 1);
            for (uint32_t k = 0; k < run; ++k)
                out += static_cast<char>("\xb0\xb1\xb2\xdb\xdc\xdf AZ#"[(made++ * 7) % 10]);
        }
    return out;
}

// A SAUCE record after the picture: an ANSI of `columns` and `rows`.
std::string sauced(const std::string& picture, uint32_t columns, uint32_t rows) {
    std::string out = picture + '\x1a' + "SAUCE00";
    out += std::string(35, ' ') + std::string(20, ' ') + std::string(20, ' ') + "20260101";
    put32(out, static_cast<uint32_t>(picture.size()));
    out += '\x01';  // character
    out += '\x01';  // ANSI
    put16(out, columns);
    put16(out, rows);
    put16(out, 0);
    put16(out, 0);
    out += '\0';  // no comments
    out += '\0';  // flags
    out += std::string(22, '\0');
    return out;
}

// `rows` lines of `columns - 1` letters in colours changing every few.
std::string ansi(uint32_t columns, uint32_t rows) {
    std::string out;
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t col = 0; col + 1 < columns; ++col) {
            if (col % 6 == 0)
                out += "\x1b[" + std::to_string(30 + (row + col) % 8) + ";" +
                       std::to_string(40 + (row * 3 + col / 6) % 8) + "m";
            out += "\xb0\xb1\xb2\xdb AZ#"[(row + col) % 8];
        }
        out += "\r\n";
    }
    return out;
}

// Runs murvex with `args`; its wall time and peak resident memory, or false
// when it did not run or failed.
bool run(const std::vector<std::string>& args, double& seconds, double& peak_mib) {
    bench::Spawned run;
    if (!bench::spawn(args, run)) return false;
    seconds = run.wall;
    peak_mib = static_cast<double>(run.use.ru_maxrss) / 1024.0;  // kB on Linux
    return true;
}

void exportpeak(benchmark::State& state, const std::string& name, const std::string& bytes,
                std::vector<std::string> options) {
    const bench::ScratchDir dir("vork-bigexport-bench-" + std::to_string(getpid()));
    std::ofstream(dir.path() / name, std::ios::binary) << bytes;
    const fs::path out = dir.path() / "out.png";
    std::vector<std::string> args{murvex(), "--export", out.string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back((dir.path() / name).string());
    double seconds = 0, peak = 0, most = 0;
    for (auto _ : state) {
        if (!run(args, seconds, peak)) {
            state.SkipWithError("murvex --export failed");
            return;
        }
        state.SetIterationTime(seconds);
        most = std::max(most, peak);
    }
    state.counters["peak_MiB"] = most;
    state.counters["png_bytes"] = static_cast<double>(fs::file_size(out));
}

void BM_ExportPeakSmall(benchmark::State& state) {
    exportpeak(state, "SMALL.ANS", ansi(80, 25), {});
}
BENCHMARK(BM_ExportPeakSmall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportPeakTallXBin(benchmark::State& state) {
    exportpeak(state, "TALL.XB", xbin(80, 6000), {});
}
BENCHMARK(BM_ExportPeakTallXBin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportPeakWideAnsi(benchmark::State& state) {
    exportpeak(state, "WIDE.ANS", sauced(ansi(420, 1000), 420, 1000), {"--sauce"});
}
BENCHMARK(BM_ExportPeakWideAnsi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
