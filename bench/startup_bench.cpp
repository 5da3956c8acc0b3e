// What a run of murvex costs before it does anything, and what it holds while
// it works: the time to `--version`, the time to the first complete menu on a
// terminal (a pseudo-terminal read into libvterm, which answers the start's
// queries), and the peak resident set while the biggest picture of art/ is
// viewed there; and the time to the first menu and the peak resident set of
// a run on two art packs' archives (1,000 pictures of 30 KB; 50,000 small
// files). Counters: peak RSS in MB and minor page faults.
//
// VORK_BENCH_MURVEX names another murvex to measure (an older build, say);
// by default it is this build's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/spawn.h"
#include "murvex_bin.h"
#include "support/at_exit.h"
#include "support/pty_terminal.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void count_end(benchmark::State& state, long peak_rss_kb, long faults) {
    state.counters["peak_rss_MB"] =
        benchmark::Counter(peak_rss_kb / 1024.0, benchmark::Counter::kAvgIterations);
    state.counters["page_faults"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

// The peak resident set of a run that ends by itself, read at its exit: the
// kernel's count kept for a child (ru_maxrss) would include this benchmark's
// memory, the fork's before exec.
long peak_rss_at_exit(const std::string& program) {
    const std::string s = vtest::proc_file_at_exit({program, "--version"}, "status").contents;
    const auto at = s.find("VmHWM:");
    return at == std::string::npos ? 0 : std::strtol(s.c_str() + at + 6, nullptr, 10);
}

void BM_Version(benchmark::State& state) {
    const std::string program = murvex();
    long faults = 0;
    for (auto _ : state) {
        bench::Spawned run;
        if (!bench::spawn({program, "--version"}, run))
            return state.SkipWithError("murvex --version did not start or failed");
        faults += run.use.ru_minflt;
    }
    count_end(state, peak_rss_at_exit(program) * static_cast<long>(state.iterations()), faults);
}
BENCHMARK(BM_Version)->Unit(benchmark::kMillisecond)->UseRealTime();

// A directory holding copies of the named files of art/.
struct ArtDir {
    vtest::TempDir dir;
    explicit ArtDir(const std::vector<fs::path>& files) {
        for (const fs::path& f : files) fs::copy_file(f, dir.path() / f.filename());
    }
};

std::vector<fs::path> art_files() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(SOURCE_DIR) / "art"))
        if (e.path().extension() == ".VRK") files.push_back(e.path());
    return files;
}

// The menu as the machine draws it, from a headless run with the same files.
std::string menu_text(const fs::path& dir) {
    vtest::TempDir work;
    for (const auto& e : fs::directory_iterator(dir))
        fs::copy_file(e.path(), work.path() / e.path().filename());
    const vtest::RunResult r = vtest::run(murvex(), work.path(), vtest::RunOptions{"Esc"});
    const vtest::Snapshot s = vtest::snapshot(r, "0001");
    if (!s.exists) throw std::runtime_error("no menu snapshot from a headless run");
    std::string text;
    for (std::string line : s.lines) text += line.erase(line.find_last_not_of(' ') + 1) + "\n";
    return text;
}

vtest::PtyOptions terminal_run(const fs::path& dir) {
    vtest::PtyOptions o;
    o.program = murvex();
    o.cwd = dir;
    o.env = {{"VORK_COLORS", "24bit"}};
    return o;
}

// Each iteration's time from the start of a run on a terminal to the menu
// `ready` says is up; then Esc, and the run's peak RSS and faults counted.
void time_to_menu(benchmark::State& state, const vtest::PtyOptions& run,
                  const std::function<bool(const vtest::Emulator&)>& ready) {
    long rss = 0, faults = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        vtest::PtyTerminal t(run);
        if (!t.wait_for(ready)) return state.SkipWithError("the menu never showed complete");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        t.type("\x1b");
        const auto end = t.wait_end();
        if (!end || end->status != 0) return state.SkipWithError("murvex did not end with Esc");
        rss += end->peak_rss_kb;
        faults += end->page_faults;
    }
    count_end(state, rss, faults);
}

void BM_FirstMenu(benchmark::State& state) {
    const ArtDir art(art_files());
    const std::string menu = menu_text(art.dir.path());
    time_to_menu(state, terminal_run(art.dir.path()),
                 [&](const vtest::Emulator& e) { return vtest::screen_text(e) == menu; });
}
BENCHMARK(BM_FirstMenu)->Unit(benchmark::kMillisecond)->UseManualTime();

// An art pack's ZIP made by Python's zipfile: `files` pictures of `bytes`
// bytes each, of colour codes and blocks, deflated, in one top folder.
fs::path make_pack(const fs::path& dir, int files, int bytes) {
    const fs::path zip = dir / "pack.zip";
    const std::string script =
        "import random, zipfile\n"
        "random = random.Random(1)\n"
        "with zipfile.ZipFile('pack.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for n in range(" +
        std::to_string(files) +
        "):\n"
        "        art = b''.join(b'\\x1b[%d;3%dm' % (random.randint(0, 1), random.randint(0, 7)) +\n"
        "                       bytes(random.choice(b'\\xdb\\xdc\\xdf\\xb0\\xb1 ') for _ in "
        "range(8))\n"
        "                       for _ in range(" +
        std::to_string(bytes / 13 + 1) +
        "))\n"
        "        z.writestr('VRK-PACK/P%05d.VRK' % n, art[:" +
        std::to_string(bytes) + "])\n";
    std::ofstream(dir / "make.py") << script;
    if (std::system(("cd '" + dir.string() + "' && python3 make.py").c_str()) != 0)
        throw std::runtime_error("python3 could not make the pack");
    return zip;
}

void BM_FirstMenuOfPack(benchmark::State& state) {
    vtest::TempDir dir;
    const int files = static_cast<int>(state.range(0)), bytes = static_cast<int>(state.range(1));
    const fs::path pack = make_pack(dir.path(), files, bytes);
    state.SetLabel(std::to_string(files) + " x " + std::to_string(bytes) + " bytes");
    vtest::PtyOptions o = terminal_run(dir.path());
    o.args = {pack.string()};
    // The first file in the panel: the menu is up with the pack listed.
    time_to_menu(state, o, [](const vtest::Emulator& e) {
        return vtest::screen_text(e).find("P00000.VRK") != std::string::npos;
    });
}
BENCHMARK(BM_FirstMenuOfPack)
    ->Args({1000, 30000})
    ->Args({50000, 200})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// Browse ON, the picture opened at its top, paged down to its end, closed;
// the time is the whole visit.
void BM_ViewBiggestPicture(benchmark::State& state) {
    std::vector<fs::path> files = art_files();
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return fs::file_size(a) > fs::file_size(b);
    });
    const ArtDir art({files.front()});
    state.SetLabel(files.front().filename().string());
    long rss = 0, faults = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        vtest::PtyTerminal t(terminal_run(art.dir.path()));
        if (!t.wait_for_text("Browse [OFF]")) return state.SkipWithError("no menu");
        t.type("b");
        if (!t.wait_for_text("Browse [ON")) return state.SkipWithError("browse did not turn on");
        t.type("\r");
        if (!t.wait_for([](const vtest::Emulator& e) {
                return vtest::screen_text(e).find("Browse [") == std::string::npos;
            }))
            return state.SkipWithError("the picture did not open");
        for (int i = 0; i < 8; ++i) t.type("\x1b[6~");
        t.type("\x1b[F");
        t.type("\x1b");
        if (!t.wait_for_text("Browse [ON")) return state.SkipWithError("back to the menu");
        t.type("\x1b");
        const auto end = t.wait_end();
        if (!end || end->status != 0) return state.SkipWithError("murvex did not end with Esc");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        rss += end->peak_rss_kb;
        faults += end->page_faults;
    }
    count_end(state, rss, faults);
}
BENCHMARK(BM_ViewBiggestPicture)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
