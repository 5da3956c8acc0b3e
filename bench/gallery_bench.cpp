// murvex --gallery beside its peer: a generated pack of 200 pictures made
// into a gallery with one worker and with two, and Debian's ansilove run
// once a picture over the same files by a shell loop (it converts one file a
// run), all in the same run on the same machine. Each gallery starts from an
// empty folder, so nothing is kept from the run before.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
                    if (next() % 9 == 0)
                        art += "\x1b[" + std::string(next() % 20 == 0 ? "5;" : "") +
                               std::to_string(30 + next() % 8) + ";" +
                               std::to_string(40 + next() % 8) + "m";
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

// A shell command in the pack's folder, timed by its wall clock, its CPU
// time a counter; the output folder emptied first, outside the time.
void timeshell(benchmark::State& state, const std::string& command) {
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
    state.counters["pictures"] = pictures;
}

void BM_Gallery(benchmark::State& state) {
    timeshell(state, std::string(MURVEX_BIN) + " --gallery out --jobs " +
                         std::to_string(state.range(0)) + " pack 2>/dev/null");
}
BENCHMARK(BM_Gallery)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ansilove's text mode at 9 dots a character, as murvex draws it.
void BM_AnsiloveLoop(benchmark::State& state) {
    if (std::system("command -v ansilove >/dev/null") != 0) {
        state.SkipWithError("ansilove is missing (scripts/setup.sh installs it)");
        return;
    }
    timeshell(state,
              "for f in pack/*.VRK; do ansilove -q -b 9 -t ans -o out/${f#pack/}.png \"$f\" "
              ">/dev/null || exit 1; done");
}
BENCHMARK(BM_AnsiloveLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
