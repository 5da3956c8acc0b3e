// The DOS directory service over large directories: the first listing, which
// gives every file its DOS name, the listings after it (each rescan lists
// again), and what opening a listed picture asks of it: the viewer's search
// for the file by its DOS name, then the name resolved for each of the two
// opens. Long names that share their first letters all need aliases of one
// family, the hardest case for finding a free one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/scratch_dir.h"
#include "console/console.h"
#include "console/dos/dosdir.h"

namespace {

// The console starts with the first listing; it needs no device here.
const int headless = setenv("VORK_DISPLAY", "headless", 1);

// A directory of n empty files named "picture number 00001.vrk"...; made
// once per size and entered for the benchmark.
class Directory : bench::ScratchDir {
public:
    explicit Directory(int n) : ScratchDir("vork-bench-dir-" + std::to_string(n)) {
        char name[64];
        for (int i = 1; i <= n; ++i) {
            std::snprintf(name, sizeof name, "picture number %05d.vrk", i);
            std::ofstream(path() / name);
        }
    }
};

void BM_FirstListing(benchmark::State& state) {
    Directory dir(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        con::DosDirectory dos;  // no names given out yet
        benchmark::DoNotOptimize(dos.list());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FirstListing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ListingAgain(benchmark::State& state) {
    Directory dir(static_cast<int>(state.range(0)));
    con::DosDirectory dos;
    dos.list();
    for (auto _ : state) benchmark::DoNotOptimize(dos.list());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListingAgain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A picture opened as a viewer opens it, the menu's listing already made.
void BM_OpenPicture(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Directory dir(n);
    con::ffblk blk;
    if (con::dirfirst("*.VRK", &blk, con::attr_normal) != 0) {
        state.SkipWithError("nothing listed");
        return;
    }
    con::ffblk found;
    for (int i = 1; i < n / 2; ++i) con::dirnext(&blk);  // one from the middle
    for (auto _ : state) {
        if (con::dirfirst(blk.ff_name, &found, con::attr_normal) != 0) {
            state.SkipWithError("not found");
            break;
        }
        for (int pass = 0; pass < 2; ++pass) {
            con::File* f = con::fopen(blk.ff_name, "rb");
            if (!f) {
                state.SkipWithError("not opened");
                return;
            }
            con::fclose(f);
        }
    }
}
BENCHMARK(BM_OpenPicture)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
