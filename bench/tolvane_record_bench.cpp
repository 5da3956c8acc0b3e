// What the applicant's keys cost on their way to disk: handed to the system
// only, or committed to the disk as tolvane does before reading the next key.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "tolvane/appfile.h"

namespace {

// The console starts with the first file opened; it needs no device here.
const int headless = setenv("VORK_DISPLAY", "headless", 1);

std::string scratch_name() { return "tolvane-bench-" + std::to_string(::getpid()) + ".txt"; }

void BM_KeyHandedToTheSystem(benchmark::State& state) {
    const std::string name = scratch_name();
    con::File* out = con::fopen(name.c_str(), "wt");
    for (auto _ : state) benchmark::DoNotOptimize(con::fputc('x', out));
    con::fclose(out);
    std::remove(name.c_str());
}
BENCHMARK(BM_KeyHandedToTheSystem);

void BM_KeyCommittedToDisk(benchmark::State& state) {
    const std::string name = scratch_name();
    con::File* out = con::fopen(name.c_str(), "wt");
    for (auto _ : state) tolvane::recordkey(out, 'x');
    con::fclose(out);
    std::remove(name.c_str());
}
BENCHMARK(BM_KeyCommittedToDisk)->Unit(benchmark::kMillisecond);

}  // namespace
