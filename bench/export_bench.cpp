// murvex --export beside its peer: the art pack's biggest picture exported in
// each mode, and Debian's ansilove converter on the same file, both run as the
// commands a user runs (process start, reading, drawing, packing, writing), in
// the same run on the same machine. The converter's own work is measured in
// process too. At the end, a table of times, sizes and their ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/spawn.h"
#include "console/console.h"
#include "console/host.h"
#include "murvex/convert/picture.h"
#include "support/built.h"

namespace {

using murvex::LoadedPicture;
using murvex::loadpicture;
using murvex::Viewer;

namespace fs = std::filesystem;

// The largest picture of the bundled art pack.
const fs::path& picture() {
    static const fs::path biggest = [] {
        fs::path best;
        for (const auto& e : fs::directory_iterator(VORK_ART_DIR))
            if (e.path().extension() == ".VRK" &&
                (best.empty() || e.file_size() > fs::file_size(best)))
                best = e.path();
        return best;
    }();
    return biggest;
}

const fs::path& workdir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("vork-export-bench-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Runs a command with its output to /dev/null; its wall time, and the CPU
// time it took (user and system), or false when it did not run or failed.
bool runcommand(const std::vector<std::string>& args, double& wall, double& cpu) {
    bench::Spawned run;
    if (!bench::spawn(args, run, true)) return false;
    wall = run.wall;
    cpu = run.cpu();
    return true;
}

// One command, timed by its wall clock; its CPU time and the bytes it wrote
// as counters.
void timecommand(benchmark::State& state, const std::vector<std::string>& args,
                 const fs::path& out) {
    double cpu_total = 0;
    for (auto _ : state) {
        double wall = 0, cpu = 0;
        if (!runcommand(args, wall, cpu)) {
            state.SkipWithError(("failed: " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(wall);
        cpu_total += cpu;
    }
    state.counters["cpu_ms"] = cpu_total * 1e3 / static_cast<double>(state.iterations());
    state.counters["png_bytes"] = static_cast<double>(fs::file_size(out));
}

void BM_MurvexExport(benchmark::State& state, const char* mode) {
    const fs::path out = workdir() / (std::string("murvex-") + mode + ".png");
    timecommand(state, {MURVEX_BIN, "--export", out, "--mode", mode, picture()}, out);
}
BENCHMARK_CAPTURE(BM_MurvexExport, text, "text")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MurvexExport, 320, "320")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MurvexExport, 640, "640")->UseManualTime()->Unit(benchmark::kMillisecond);

// ansilove's text-mode rendering at 9 dots a character: 720 pixels wide, as
// murvex's text mode. It has nothing like the VGA views.
void BM_Ansilove(benchmark::State& state) {
    const fs::path out = workdir() / "ansilove.png";
    timecommand(state, {"ansilove", "-q", "-b", "9", "-t", "ans", "-o", out, picture()}, out);
}
BENCHMARK(BM_Ansilove)->UseManualTime()->Unit(benchmark::kMillisecond);

// The converter's work alone, in this process: reading, drawing, packing and
// writing, without a process to start.
void BM_ExportInProcess(benchmark::State& state, Viewer viewer) {
    const std::string out = workdir() / "inprocess.png";
    for (auto _ : state) {
        LoadedPicture pic;
        if (!loadpicture(picture().c_str(), viewer, pic)) {
            state.SkipWithError("cannot read the picture");
            return;
        }
        const std::string why =
            viewer == Viewer::text
                ? con::writetextpng(out.c_str(), pic.block.data(), pic.rows, 1)
                : con::writerasterpng(out.c_str(), pic.block.data(), pic.width, pic.lines, 1);
        if (!why.empty()) {
            state.SkipWithError(why.c_str());
            return;
        }
    }
    state.counters["png_bytes"] = static_cast<double>(fs::file_size(out));
}
BENCHMARK_CAPTURE(BM_ExportInProcess, text, Viewer::text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportInProcess, 320, Viewer::vga320)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportInProcess, 640, Viewer::vga640)->Unit(benchmark::kMillisecond);

// The console's report, keeping each benchmark's time and counters for the
// comparison at the end.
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
    const auto peer = k.kept.find("BM_Ansilove/manual_time");
    std::printf(
        "\n%s, %ju bytes: murvex --export beside ansilove -b 9 (ratio = murvex / ansilove)\n",
        picture().filename().c_str(), static_cast<uintmax_t>(fs::file_size(picture())));
    if (peer == k.kept.end()) {
        std::printf("  ansilove did not run (scripts/setup.sh installs it): no ratios\n");
        return;
    }
    const Keeper::Figures& a = peer->second;
    std::printf("  %-10s %9s %9s %9s %10s %10s %10s\n", "mode", "wall ms", "cpu ms", "bytes",
                "wall ratio", "cpu ratio", "size ratio");
    std::printf("  %-10s %9.1f %9.1f %9.0f\n", "ansilove", a.ms, a.cpu_ms, a.bytes);
    for (const char* mode : {"text", "320", "640"}) {
        const auto m = k.kept.find(std::string("BM_MurvexExport/") + mode + "/manual_time");
        if (m == k.kept.end()) continue;
        const Keeper::Figures& f = m->second;
        std::printf("  %-10s %9.1f %9.1f %9.0f %10.2f %10.2f %10.2f\n", mode, f.ms, f.cpu_ms,
                    f.bytes, f.ms / a.ms, f.cpu_ms / a.cpu_ms, f.bytes / a.bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The converter in process uses the PC's files: on the headless PC.
    setenv("VORK_DISPLAY", "headless", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    summary(keeper);
    benchmark::Shutdown();
    fs::remove_all(workdir());
    return 0;
}
