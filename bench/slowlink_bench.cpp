// The scroll-in of a 60-line picture at speed 10 on a terminal that reads as
// fast as the program writes and on one that reads 4 KB a second (a slow
// link): the program's own pace should be the same on both. The time runs
// from the Enter that opens the picture to the program's next wait for a key
// (its numbered snapshot), in 24-bit colours. Counter: the kilobytes the
// terminal had read by then.
//
// VORK_BENCH_MURVEX names another murvex to measure; by default this build's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "murvex_bin.h"
#include "support/ansi_picture.h"
#include "support/pty_terminal.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool appears(const fs::path& file, std::chrono::seconds timeout) {
    const auto until = Clock::now() + timeout;
    while (!fs::exists(file)) {
        if (Clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void BM_ScrollIn(benchmark::State& state) {
    const auto rate = static_cast<std::size_t>(state.range(0));
    state.SetLabel(rate ? std::to_string(rate / 1000) + " KB/s reader" : "fast reader");
    double read_kb = 0;
    for (auto _ : state) {
        vtest::TempDir dir;
        dir.write("SIXTY.VRK", vtest::ansi_picture(60));
        vtest::PtyOptions o;
        o.program = murvex();
        o.cwd = dir.path();
        o.env = {{"VORK_COLORS", "24bit"}, {"VORK_SNAPSHOTS", (dir.path() / "snaps").string()}};
        o.bytes_per_second = rate;
        vtest::PtyTerminal t(o);
        if (!appears(dir.path() / "snaps" / "0001.json", std::chrono::seconds(30)) ||
            !t.wait_for_text("Speed +/- [10]", std::chrono::seconds(60)))
            return state.SkipWithError("no menu");
        const std::size_t before = t.received().size();
        const auto start = Clock::now();
        t.type("\r");
        if (!appears(dir.path() / "snaps" / "0002.json", std::chrono::seconds(120)))
            return state.SkipWithError("the scroll-in never ended");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        read_kb += static_cast<double>(t.received().size() - before) / 1024;
        t.type("\x1b");
        if (!appears(dir.path() / "snaps" / "0003.json", std::chrono::seconds(120)))
            return state.SkipWithError("no way back to the menu");
        t.type("\x1b");
        const auto end = t.wait_end(std::chrono::seconds(120));
        if (!end || end->status != 0) return state.SkipWithError("murvex did not end with Esc");
    }
    state.counters["read_kB"] = benchmark::Counter(read_kb, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollIn)
    ->Arg(0)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
