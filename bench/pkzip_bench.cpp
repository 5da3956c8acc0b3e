// Unpacking a 1 MiB entry of each old PKZIP method: shrink, reduce with each
// factor, implode with each window and set of trees, by our decoders; and,
// in the same run, `unzip -p` on the same entries of a ZIP (shrink and
// implode: Debian's unzip has no reduce), the process's start included, as
// a user meets it. Both are timed in CPU time, ours the benchmark's own and
// unzip's that of the child process, so that a loaded machine skews neither.
// The entries are packed once by the tests' packers. Last, a stream of
// nothing but prunes, as a hostile archive could hold.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/archive/decoders/explode.h"
#include "console/archive/decoders/unreduce.h"
#include "console/archive/decoders/unshrink.h"
#include "support/pkzip_encode.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t entry_size = 1 << 20;

// Art as packs hold it: colour escapes, blocks and shades, words, line ends.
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

void decode(benchmark::State& state, const vtest::Packing& packing) {
    const std::string packed = vtest::pkzip_pack(art(), packing);
    std::string out, why;
    for (auto _ : state) {
        const bool ok = packing.method == 1 ? con::unshrink(packed, entry_size, out, why)
                        : packing.method == 6
                            ? con::explode(packed, entry_size, packing.flags, out, why)
                            : con::unreduce(packed, entry_size, packing.method - 1, out, why);
        if (!ok || out != art()) {
            state.SkipWithError("the entry did not unpack to what was packed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * entry_size);
    state.counters["packed"] = static_cast<double>(packed.size());
}

// A ZIP of the one entry, in the system's temporary directory.
class Zip {
public:
    explicit Zip(const vtest::Packing& packing)
        : path_(fs::temp_directory_path() / ("vork-bench-pkzip-" + std::to_string(packing.method) +
                                             "-" + std::to_string(packing.flags) + ".zip")) {
        vtest::make_pkzip(path_, {{"ART.ANS", art()}}, packing);
    }
    ~Zip() { fs::remove(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void unzip(benchmark::State& state, const vtest::Packing& packing) {
    if (std::system("command -v unzip >/dev/null 2>&1") != 0) {
        state.SkipWithError("unzip is not installed");
        return;
    }
    const Zip zip(packing);
    const std::string command = "unzip -p '" + zip.path().string() + "' ART.ANS >/dev/null";
    const auto children = [] {
        rusage r{};
        getrusage(RUSAGE_CHILDREN, &r);
        return r.ru_utime.tv_sec + r.ru_stime.tv_sec +
               1e-6 * (r.ru_utime.tv_usec + r.ru_stime.tv_usec);
    };
    for (auto _ : state) {
        const double before = children();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("unzip failed");
            return;
        }
        state.SetIterationTime(children() - before);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * entry_size);
}

// A hostile shrink stream: 1 MiB of prunes between two bytes. A prune
// costs what it frees, so this is no dearer than reading the bits.
void BM_ShrinkPrunes(benchmark::State& state) {
    vtest::LsbWriter w;
    w.put('a', 9);
    for (int i = 0; i < 466000; ++i) w.put(256, 9), w.put(2, 9);
    w.put('b', 9);
    const std::string packed = w.finish();
    std::string out, why;
    for (auto _ : state) {
        if (!con::unshrink(packed, 2, out, why) || out != "ab") {
            state.SkipWithError("the stream did not unpack to \"ab\"");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * packed.size());
}
BENCHMARK(BM_ShrinkPrunes)->Unit(benchmark::kMillisecond);

const vtest::Packing shrink{1}, implode_4k_two{6, 0}, implode_8k_three{6, 6};

}  // namespace

BENCHMARK_CAPTURE(decode, shrink, shrink)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(unzip, shrink, shrink)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, implode_4k_two_trees, implode_4k_two)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(unzip, implode_4k_two_trees, implode_4k_two)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, implode_8k_three_trees, implode_8k_three)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(unzip, implode_8k_three_trees, implode_8k_three)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, reduce_1, vtest::Packing{2})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, reduce_2, vtest::Packing{3})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, reduce_3, vtest::Packing{4})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, reduce_4, vtest::Packing{5})->Unit(benchmark::kMillisecond);
