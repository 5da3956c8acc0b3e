// murvex --gallery beside its peer: a generated pack of 200 pictures made
// into a gallery with one worker and with two, and Debian's ansilove run
// once a picture over the same files, two at a time by xargs -P2 (it
// converts one file a run), all in the same run on the same machine. Each
// gallery starts from an empty folder, so nothing is kept from the run
// before. At the end, a table of wall and CPU times and of the full-size
// PNGs' bytes, each beside ansilove's. VORK_MURVEX names another murvex to
// measure (an older build, to see what a change gained).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/built.h"

namespace {

namespace fs = std::filesystem;

constexpr int pictures = 200;

// The pack: pictures of 25 to 120 rows of coloured blocks, shades and
// words, each unlike the others, a few of them blinking.
const fs::path& pack() {
    static const fs::path dir = [] {
        const fs::path d =
            fs::temp_directory_path() / ("vork-gallery-bench-" + std::to_string(getpid()));
        fs::create_directories(d / "pack");
        std::atexit([] { fs::remove_all(pack()); });
        unsigned state = 12345;
        auto next = [&] { return state = state * 1103515245u + 12345u, state >> 16; };
        for (int p = 0; p < pictures; ++p) {
            std::string art;
            const int rows = 25 + static_cast<int>(next() % 96);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < 79; ++c) {
                    if (next() % 9 == 0) {
                        const bool blink = next() % 20 == 0;
                        const unsigned fg = 30 + next() % 8;
                        const unsigned bg = 40 + next() % 8;
                        art += "\x1b[" + std::string(blink ? "5;" : "") + std::to_string(fg) + ";" +
                               std::to_string(bg) + "m";
                    }
                    static const char shades[] = {'\xb0', '\xb1', '\xb2', '\xdb', ' ',
                                                  'v',    'o',    'r',    'k'};
                    art += shades[next() % sizeof shades];
                }
                art += "\r\n";
            }
            char name[16];
            std::snprintf(name, sizeof name, "P%03d.VRK", p);
            std::ofstream(d / "pack" / name, std::ios::binary) << art << "\x1b[0m";
        }
        return d;
    }();
    return dir;
}

double cpu_of_children() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The bytes of the PNG files under `dir`.
double png_bytes(const fs::path& dir) {
    double total = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".png")
            total += static_cast<double>(e.file_size());
    return total;
}

// A shell command in the pack's folder, timed by its wall clock, its CPU
// time and the bytes of the PNGs it wrote under `pngs` (in the output
// folder) counters; the output folder emptied first, outside the time.
void timeshell(benchmark::State& state, const std::string& command, const std::string& pngs) {
    double cpu = 0;
    for (auto _ : state) {
        fs::remove_all(pack() / "out");
        fs::create_directories(pack() / "out");
        const double before = cpu_of_children();
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(("cd '" + pack().string() + "' && " + command).c_str());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu += cpu_of_children() - before;
        if (status != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
    }
    state.counters["cpu_ms"] = cpu * 1e3 / static_cast<double>(state.iterations());
    state.counters["png_bytes"] = png_bytes(pack() / "out" / pngs);
    state.counters["pictures"] = pictures;
}

void BM_Gallery(benchmark::State& state) {
    const char* other = std::getenv("VORK_MURVEX");
    timeshell(state,
              "'" + std::string(other ? other : MURVEX_BIN) + "' --gallery out --jobs " +
                  std::to_string(state.range(0)) + " pack 2>/dev/null",
              "pack/full");
}
BENCHMARK(BM_Gallery)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ansilove's text mode at 9 dots a character, as murvex draws it, two
// pictures at a time as the gallery's two workers.
void BM_AnsiloveXargs(benchmark::State& state) {
    if (std::system("command -v ansilove >/dev/null") != 0) {
        state.SkipWithError("ansilove is missing (scripts/setup.sh installs it)");
        return;
    }
    timeshell(state,
              "cd pack && printf '%s\\0' *.VRK | xargs -0 -P2 -I{} ansilove -q -b 9 -t ans "
              "-o ../out/{}.png {} >/dev/null",
              "");
}
BENCHMARK(BM_AnsiloveXargs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The console's report, keeping each benchmark's figures for the table.
class Keeper : public benchmark::ConsoleReporter {
public:
    struct Figures {
        double ms = 0, cpu_ms = 0, bytes = 0;
    };
    std::map<std::string, Figures> kept;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            Figures& f = kept[r.benchmark_name()];
            f.ms = r.GetAdjustedRealTime();
            if (auto c = r.counters.find("cpu_ms"); c != r.counters.end()) f.cpu_ms = c->second;
            if (auto c = r.counters.find("png_bytes"); c != r.counters.end()) f.bytes = c->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void summary(const Keeper& k) {
    const auto peer = k.kept.find("BM_AnsiloveXargs/iterations:3/manual_time");
    std::printf(
        "\n%d pictures: murvex --gallery beside xargs -P2 ansilove -b 9 "
        "(ratio = murvex / ansilove; bytes: the full-size PNGs)\n",
        pictures);
    if (peer == k.kept.end()) {
        std::printf("  ansilove did not run (scripts/setup.sh installs it): no ratios\n");
        return;
    }
    const Keeper::Figures& a = peer->second;
    std::printf("  %-10s %9s %9s %10s %10s %10s %10s\n", "", "wall ms", "cpu ms", "bytes",
                "wall ratio", "cpu ratio", "size ratio");
    std::printf("  %-10s %9.1f %9.1f %10.0f\n", "ansilove", a.ms, a.cpu_ms, a.bytes);
    for (const char* jobs : {"1", "2"}) {
        const auto m = k.kept.find(std::string("BM_Gallery/") + jobs + "/iterations:3/manual_time");
        if (m == k.kept.end()) continue;
        const Keeper::Figures& f = m->second;
        std::printf("  %-10s %9.1f %9.1f %10.0f %10.2f %10.2f %10.2f\n",
                    (std::string("--jobs ") + jobs).c_str(), f.ms, f.cpu_ms, f.bytes, f.ms / a.ms,
                    f.cpu_ms / a.cpu_ms, f.bytes / a.bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    summary(keeper);
    benchmark::Shutdown();
    return 0;
}
