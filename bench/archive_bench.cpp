// Reading art packs' archives into memory: a pack as groups publish them, a
// zip bomb stopped at the limit (what a hostile pack costs at most), 10,000
// entries with the first listing of their DOS names, and the most memory a
// reading takes: a big pack read whole, and long names stopped at the limit.
// The archives are made once by Python's zipfile, tarfile and zlib.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/spawn.h"
#include "console/archive/archive.h"
#include "console/dos/dosdir.h"

namespace {

namespace fs = std::filesystem;

// A file of the system's temporary directory written by a Python script
// (which gets its path as `path`), removed at the end.
class Made {
public:
    Made(const std::string& name, const std::string& script)
        : path_(fs::temp_directory_path() / ("vork-bench-" + name)) {
        const fs::path py = path_.string() + ".py";
        std::ofstream(py) << "path = '" << path_.string() << "'\n" << script;
        ok_ = std::system(("python3 " + py.string()).c_str()) == 0;
        fs::remove(py);
    }
    ~Made() { fs::remove(path_); }
    const fs::path& path() const { return path_; }
    bool ok() const { return ok_; }

private:
    fs::path path_;
    bool ok_ = false;
};

// The script of a ZIP of `count` pictures of 30 KB of colour codes and
// blocks, named by the %-format `name`, and then `more` (lines of its own
// writing into `z`); the same pack every run.
std::string colour_pictures(int count, const std::string& name, const std::string& more = "") {
    return R"(
import random, zipfile
random = random.Random(1)
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for n in range()" +
           std::to_string(count) + R"():
        art = b''.join(b'\x1b[%d;3%dm' % (random.randint(0, 1), random.randint(0, 7)) +
                       bytes(random.choice(b'\xdb\xdc\xdf\xb0\xb1\xb2 ') for _ in range(random.randint(1, 12)))
                       for _ in range(2500))
        z.writestr(')" +
           name + R"(' % n, art[:30000])
)" + more;
}

void read(benchmark::State& state, const Made& made) {
    if (!con::archives_supported || !made.ok()) {
        state.SkipWithError("no libarchive or no python3");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(con::read_archive(made.path()));
}

void BM_ReadPack(benchmark::State& state) {
    // 40 pictures of 30 KB of colour codes and blocks, and the pack's notes.
    static const Made pack("pack.zip", colour_pictures(40, "VRK-PACK/PIC%02d.VRK",
                                                       "    z.writestr('VRK-PACK/FILE_ID.DIZ', "
                                                       "'Vorkadelic pack')\n"));
    read(state, pack);
}
BENCHMARK(BM_ReadPack)->Unit(benchmark::kMillisecond);

void BM_ReadBomb(benchmark::State& state) {
    // One entry that declares 1,000 bytes and unpacks to 2 GiB of zeros.
    static const Made bomb("bomb.zip", R"(
import struct, zlib
c = zlib.compressobj(9, zlib.DEFLATED, -15)
data = (c.compress(bytes(1 << 20)) + c.flush(zlib.Z_FULL_FLUSH)) * 2048 + b'\x03\x00'
name = b'BOMB.VRK'
local = struct.pack('<IHHHIIIIHH', 0x04034b50, 20, 0, 8, 0, 0, len(data), 1000, len(name), 0) + name
central = struct.pack('<IHHHHIIIIHHHHHII', 0x02014b50, 20, 20, 0, 8, 0, 0, len(data), 1000,
                      len(name), 0, 0, 0, 0, 0, 0) + name
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(local) + len(data), 0)
open(path, 'wb').write(local + data + central + end)
)");
    read(state, bomb);
}
BENCHMARK(BM_ReadBomb)->Unit(benchmark::kMillisecond);

void BM_ReadAndListTenThousand(benchmark::State& state) {
    static const Made many("many.zip", R"(
import zipfile
with zipfile.ZipFile(path, 'w') as z:
    for i in range(10000):
        z.writestr('PACK/picture number %05d.vrk' % i, 'picture %d' % i)
)");
    if (!con::archives_supported || !many.ok()) {
        state.SkipWithError("no libarchive or no python3");
        return;
    }
    for (auto _ : state) {
        con::DosDirectory dos;
        dos.use_archive(std::make_shared<const con::Archive>(con::read_archive(many.path())));
        benchmark::DoNotOptimize(dos.list());
    }
}
BENCHMARK(BM_ReadAndListTenThousand)->Unit(benchmark::kMillisecond);

// A line "Key:  N kB" of /proc/self/status, in kB.
struct Peak {
    double mib = -1;  // resident memory the reading added at its most
    double files = 0, left_out = 0;
};

// The reading of `path` in a child of its own:
// its peak resident memory over what the child held before.
Peak peak_of(const fs::path& path) {
    const std::string got = bench::peak_in_child([&path] {
        try {
            const con::Archive a = con::read_archive(path);
            return std::to_string(a.files.size()) + " " + std::to_string(a.left_out.size());
        } catch (const con::ArchiveError&) {
            return std::string("0 0");
        }
    });
    Peak p;
    std::istringstream(got) >> p.mib >> p.files >> p.left_out;
    return p;
}

void peak(benchmark::State& state, const Made& made) {
    if (!con::archives_supported || !made.ok()) {
        state.SkipWithError("no libarchive or no python3");
        return;
    }
    Peak p;
    for (auto _ : state) p = peak_of(made.path());
    state.counters["peak_MiB"] = p.mib;
    state.counters["files"] = p.files;
    state.counters["left_out"] = p.left_out;
}

void BM_PeakThousandPictures(benchmark::State& state) {
    // 1,000 pictures of 30 KB, 28.6 MiB unpacked: under the limit, read whole.
    static const Made pack("thousand.zip", colour_pictures(1000, "PIC%04d.VRK"));
    peak(state, pack);
}
BENCHMARK(BM_PeakThousandPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PeakLongNames(benchmark::State& state) {
    // A tar.xz of 20,000 entries named by pax records of 4 KB, each name
    // two thousand one-letter folders deep: 100 KB that would unpack to
    // 120 MB of headers, stopped at the limit.
    static const Made names("names.tar.xz", R"(
import io, tarfile
with tarfile.open(path, 'w:xz', format=tarfile.PAX_FORMAT) as t:
    for i in range(20000):
        info = tarfile.TarInfo('/'.join('n' * 2000) + '%05d.ANS' % i)
        info.size = 1
        t.addfile(info, io.BytesIO(b'x'))
)");
    peak(state, names);
}
BENCHMARK(BM_PeakLongNames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
