// Reading a pack of one 1 MiB picture as ARJ (methods 1 and 4, made by
// Debian's arj), as ARC (squeezed, crunched, squashed), ZOO (LZD, -lh5-)
// and an LHA of -lh1- or of -lh5- beside an -lh1- entry of one byte (made
// by the tests' packers): our reading of the whole archive (headers,
// decoder, CRC) against, in the same run, the Debian tools on the same
// file: `arj t`, `nomarch -t`, `lha t` (lhasa) and `unar` (which writes the
// file out), their processes' start included, as a user
// meets them. Each timed in CPU time, ours the benchmark's own and the
// tools' that of the child, so that a loaded machine skews neither; the
// ratio is read off the two MB/s figures.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/spawn.h"
#include "console/archive/archive.h"
#include "support/arc_encode.h"
#include "support/lh5_encode.h"
#include "support/lha_encode.h"
#include "support/zoo_encode.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t entry_size = 1 << 20;

const std::string& art() {
    static const std::string s = [] {
        static const char* pieces[] = {"\x1b[1;3",   "\x1b[0m", "\xdb\xdb\xdb", "\xb0\xb1\xb2",
                                       "\xdc\xdf",   "\r\n",    "    ",         "greets",
                                       "vorkadelic", "m",       "\xc4\xc4",     "4"};
        uint32_t state = 1;
        std::string out;
        while (out.size() < entry_size) {
            state = state * 1103515245u + 12345u;
            out += pieces[(state >> 8) % std::size(pieces)];
            if ((state >> 20) % 5 == 0) out += static_cast<char>('0' + (state >> 12) % 8);
        }
        out.resize(entry_size);
        return out;
    }();
    return s;
}

// The packs, made once in a folder of the system's temporary directory.
struct Packs {
    fs::path dir = fs::temp_directory_path() / "vork-bench-oldarchives";
    bool arj = false;
    Packs() {
        fs::create_directories(dir);
        std::ofstream(dir / "ART.ANS", std::ios::binary) << art();
        const std::string in = "cd '" + dir.string() + "' && ";
        arj = std::system((in + "arj a -y -m1 m1.arj ART.ANS >/dev/null 2>&1 && "
                                "arj a -y -m4 m4.arj ART.ANS >/dev/null 2>&1")
                              .c_str()) == 0;
        vtest::make_lha_lh1(dir / "lh1.lzh", {{"ART.ANS", art()}});
        std::ofstream(dir / "crunched.arc", std::ios::binary)
            << vtest::arc_archive({{"ART.ANS", art(), 8}});
        std::ofstream(dir / "squashed.arc", std::ios::binary)
            << vtest::arc_archive({{"ART.ANS", art(), 9}});
        std::ofstream(dir / "squeezed.arc", std::ios::binary)
            << vtest::arc_archive({{"ART.ANS", art(), 4}});
        std::ofstream(dir / "lzd.zoo", std::ios::binary)
            << vtest::zoo_archive({{"ART.ANS", art()}});
        std::ofstream(dir / "lh5.zoo", std::ios::binary)
            << vtest::zoo_archive({{"ART.ANS", art(), 2}});
        // Read by our own reader only beside an -lh1- entry: one of a byte.
        vtest::make_lha_lh1(dir / "lh5.lzh",
                            {{"A.TXT", "a"}, {"ART.ANS", art(), true, "-lh5-", vtest::lh5(art())}});
    }
    ~Packs() { fs::remove_all(dir); }
};

const Packs& packs() {
    static const Packs p;
    return p;
}

void ours(benchmark::State& state, const char* name) {
    const fs::path path = packs().dir / name;
    if (!fs::exists(path)) {
        state.SkipWithError("the pack could not be made (is arj installed?)");
        return;
    }
    for (auto _ : state) {
        const con::Archive a = con::read_archive(path);
        if (a.files.empty() || a.files.back().bytes != art()) {
            state.SkipWithError("the pack did not read as what was packed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * entry_size);
}

double children_cpu() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + 1e-6 * (r.ru_utime.tv_usec + r.ru_stime.tv_usec);
}

// `tool` run on the pack `name` ('%' where its path goes).
void theirs(benchmark::State& state, const char* name, const char* tool) {
    const fs::path path = packs().dir / name;
    const std::string program = std::string(tool).substr(0, std::string(tool).find(' '));
    if (!fs::exists(path) ||
        std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) != 0) {
        state.SkipWithError((program + " is not installed, or the pack not made").c_str());
        return;
    }
    std::string command = tool;
    command.replace(command.find('%'), 1, "'" + path.string() + "'");
    command = "cd '" + packs().dir.string() + "' && " + command + " >/dev/null 2>&1";
    for (auto _ : state) {
        const double before = children_cpu();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError((program + " failed").c_str());
            return;
        }
        state.SetIterationTime(children_cpu() - before);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * entry_size);
}

// A line "Key:  N kB" of /proc/self/status, in kB.
// An ARJ of 40 pictures of 1 MiB each, every one its own, 40 MiB in all:
// read to the total's limit (32 MiB) in a child of its own, its peak
// resident memory over what the child held before.
void BM_PeakArjOverTheTotal(benchmark::State& state) {
    const fs::path dir = packs().dir / "forty";
    fs::create_directories(dir);
    for (int i = 0; i < 40; ++i) {
        std::string bytes = art();
        for (std::size_t at = static_cast<std::size_t>(i); at < bytes.size(); at += 997)
            bytes[at] = static_cast<char>('A' + i % 26);
        std::ofstream(dir / ("PIC" + std::to_string(100 + i) + ".ANS"), std::ios::binary) << bytes;
    }
    if (std::system(("cd '" + dir.string() + "' && arj a -y -m1 ../forty.arj '*.*' >/dev/null 2>&1")
                        .c_str()) != 0) {
        state.SkipWithError("arj is not installed");
        return;
    }
    double mib = -1, files = 0;
    for (auto _ : state) {
        const std::string got = bench::peak_in_child([] {
            const con::Archive a = con::read_archive(packs().dir / "forty.arj");
            return std::to_string(a.files.size());
        });
        std::istringstream(got) >> mib >> files;
    }
    state.counters["peak_MiB"] = mib;
    state.counters["files"] = files;
}
BENCHMARK(BM_PeakArjOverTheTotal)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_CAPTURE(ours, arj_method1, "m1.arj")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, arj_method1_arj_t, "m1.arj", "arj t %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, arj_method1_unar, "m1.arj", "unar -q -f -o out %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, arj_method4, "m4.arj")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, arj_method4_arj_t, "m4.arj", "arj t %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, arj_method4_unar, "m4.arj", "unar -q -f -o out %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, arc_crunched, "crunched.arc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, arc_crunched_nomarch_t, "crunched.arc", "nomarch -t %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, arc_crunched_unar, "crunched.arc", "unar -q -f -o out %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, arc_squashed, "squashed.arc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, arc_squashed_nomarch_t, "squashed.arc", "nomarch -t %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, arc_squashed_unar, "squashed.arc", "unar -q -f -o out %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, arc_squeezed, "squeezed.arc")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, arc_squeezed_nomarch_t, "squeezed.arc", "nomarch -t %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, zoo_lzd, "lzd.zoo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, zoo_lzd_unar, "lzd.zoo", "unar -q -f -o out %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, zoo_lh5, "lh5.zoo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, zoo_lh5_unar, "lh5.zoo", "unar -q -f -o out %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, lh5, "lh5.lzh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, lh5_lha_t, "lh5.lzh", "lha t %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, lh5_unar, "lh5.lzh", "unar -q -f -o out %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, lh1, "lh1.lzh")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, lh1_lha_t, "lh1.lzh", "lha t %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(theirs, lh1_unar, "lh1.lzh", "unar -q -f -o out %")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
