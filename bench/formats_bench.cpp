// The readers of pictures drawn as streams of codes (Avatar, PCBoard), a
// MiB of each: an honest picture of text and colour codes, and the costliest
// codes a hostile file can repeat (a jump far down, a cell, a clear: the
// whole canvas was rebuilt each 6 bytes before a clear cost only what is
// drawn after it). Bytes a second.
#include <benchmark/benchmark.h>

#include <string>

#include "murvex/formats/readfile.h"

namespace {

constexpr std::size_t mib = 1u << 20;

std::string repeated(const std::string& unit) {
    std::string out;
    while (out.size() + unit.size() <= mib) out += unit;
    return out;
}

// Rows of 80 cells, the colour changing every few, each row ended by CR LF.
std::string honest_avatar() {
    std::string row;
    for (int i = 0; i < 20; ++i)
        row += std::string("\x16\x01") + static_cast<char>(1 + i % 15) + "ABC";
    return repeated(row + "\r\n");
}

std::string honest_pcboard() {
    std::string row;
    for (int i = 0; i < 20; ++i) row += "@X0" + std::string(1, "123456789ABCDEF"[i % 15]) + "DEF";
    return repeated(row + "\r\n");
}

void read(benchmark::State& state, murvex::Format format, const std::string& data) {
    for (auto _ : state) {
        murvex::Picture p;
        const std::string why = murvex::readformat(format, data, {}, p);
        if (!why.empty()) state.SkipWithError(why.c_str());
        benchmark::DoNotOptimize(p.cells.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(data.size()));
}

void AvatarHonest(benchmark::State& s) { read(s, murvex::Format::avatar, honest_avatar()); }
void AvatarJumpDrawClear(benchmark::State& s) {
    read(s, murvex::Format::avatar, repeated("\x16\x08\xFF\x01X\x0C"));
}
void AvatarJumpRepeatClear(benchmark::State& s) {
    read(s, murvex::Format::avatar, repeated(std::string("\x16\x08\xFF\x01\x19X\xFF\x0C", 8)));
}
void PCBoardHonest(benchmark::State& s) { read(s, murvex::Format::pcboard, honest_pcboard()); }
void PCBoardLinesThenClear(benchmark::State& s) {
    read(s, murvex::Format::pcboard, repeated(std::string(250, '\n') + "X@CLS@"));
}

}  // namespace

BENCHMARK(AvatarHonest)->Unit(benchmark::kMillisecond);
BENCHMARK(AvatarJumpDrawClear)->Unit(benchmark::kMillisecond);
BENCHMARK(AvatarJumpRepeatClear)->Unit(benchmark::kMillisecond);
BENCHMARK(PCBoardHonest)->Unit(benchmark::kMillisecond);
BENCHMARK(PCBoardLinesThenClear)->Unit(benchmark::kMillisecond);
