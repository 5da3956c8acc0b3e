// The emulated PC's settings and test hooks, refused cleanly when they cannot
// work: a message that quotes a value shows its control bytes escaped, a key
// script is an ordinary file of bounded size, and a run whose snapshots
// cannot be written stops.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using vtest::RunOptions;
using vtest::TempDir;

vtest::RunResult murvex(const TempDir& dir, RunOptions opts) {
    return vtest::run(MURVEX_BIN, dir.path(), opts);
}

TEST(Settings, ABadValueIsQuotedWithItsControlBytesEscaped) {
    const struct Case {
        const char* variable;
        std::string value, message;
    } cases[] = {
        {"VORK_DISPLAY", "\x1b]0;owned\x07",
         "VORK_DISPLAY must be terminal, window or headless, not '\\x1b]0;owned\\x07'"},
        {"VORK_MEMORY", "12\x1b[2J", "VORK_MEMORY must be a number of bytes, not '12\\x1b[2J'"},
        {"VORK_COLORS",
         "\xc2\x9b"
         "31m",
         "VORK_COLORS must be 24bit, 256 or 16, not '\\xc2\\x9b31m'"},
        {"VORK_GRAPHICS", std::string(60, 'k'),
         "VORK_GRAPHICS must be blocks, kitty or sixel, not '" + std::string(40, 'k') + "...'"},
        // Just outside the range each way, a number too long for any type,
        // and a number with more after it.
        {"VORK_BAUD", "299", "VORK_BAUD must be bits a second from 300 to 115200, not '299'"},
        {"VORK_BAUD", "115201", "VORK_BAUD must be bits a second from 300 to 115200, not '115201'"},
        {"VORK_BAUD", "0", "VORK_BAUD must be bits a second from 300 to 115200, not '0'"},
        {"VORK_BAUD", "18446744073709551616",
         "VORK_BAUD must be bits a second from 300 to 115200, not '18446744073709551616'"},
        {"VORK_BAUD", "2400bps",
         "VORK_BAUD must be bits a second from 300 to 115200, not '2400bps'"},
        {"VORK_BAUD", "-2400", "VORK_BAUD must be bits a second from 300 to 115200, not '-2400'"},
        {"VORK_FONT", "PS2-ROM", "VORK_FONT must be vga or ps2-rom, not 'PS2-ROM'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        TempDir dir;
        RunOptions opts{"Esc"};
        opts.env[c.variable] = c.value;
        const auto r = murvex(dir, opts);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, "murvex: " + c.message + "\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST(Settings, KeyScriptsAreOrdinaryFilesOfAtMostFourMegabytes) {
    TempDir dir;
    const fs::path fifo = dir.path() / "fifo", big = dir.path() / "big", full = dir.path() / "full";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);  // no writer: reading it would wait for ever
    std::ofstream(big) << std::string(4 << 20, ' ') << "Esc";
    std::ofstream(full) << std::string((4 << 20) - 4, ' ') << "Esc\n";  // 4 MB exactly
    const struct Case {
        std::string path, why;  // why: "" for a script that runs
    } cases[] = {
        {"/dev/zero", "is not an ordinary file"},
        {fifo.string(), "is not an ordinary file"},
        {dir.path().string(), "is a directory, not a key script"},
        {(dir.path() / "missing").string(), "No such file or directory"},
        {big.string(), "is larger than 4 MB, the most a key script may hold"},
        {full.string(), ""},
        {"keys\x1b[2J", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        RunOptions opts;
        opts.env["VORK_KEYS"] = c.path;
        const auto r = murvex(dir, opts);
        if (c.why.empty()) {
            EXPECT_EQ(r.exit_code, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.exit_code, 2);
        const std::string shown = c.path == "keys\x1b[2J" ? "keys\\x1b[2J" : c.path;
        EXPECT_EQ(r.err, "murvex: key script " + shown + ": " + c.why + "\n");
        EXPECT_FALSE(vtest::snapshot(r, "final").exists);
    }
}

TEST(Settings, AKeyScriptTokenIsQuotedWithItsControlBytesEscaped) {
    TempDir dir;
    const auto r = murvex(dir, {"Esc\n\x1b[2J\x07"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find(": line 2: unknown key '\\x1b[2J\\x07'\n"), std::string::npos) << r.err;
}

// Snapshots that cannot be written end the run with exit code 4, the reason
// on standard error; after the first failure none is written, the final one
// neither.
TEST(Settings, SnapshotsThatCannotBeWrittenStopTheRun) {
    const struct Case {
        const char* what;
        std::string keys;
        std::function<fs::path(const TempDir&, RunOptions&)> setup;  // the directory to give
        std::string failed;  // the snapshot named in the message, or "" for the directory
        std::string reason;
        std::vector<std::string> written;  // the snapshots there at the end
        std::string out;                   // murvex's standard output
    } cases[] = {
        {"not a directory",
         "Esc",
         [](const TempDir&, RunOptions&) { return fs::path("/dev/full"); },
         "",
         "Not a directory",
         {},
         ""},
        {"a directory it may not write",
         "Esc",
         [](const TempDir& d, RunOptions& o) {
             fs::create_directory(d.path() / "ro");
             fs::permissions(d.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                                  fs::perms::others_read | fs::perms::others_exec);
             o.unprivileged = true;
             return d.path() / "ro";
         },
         "",
         "Permission denied",
         {},
         ""},
        {"a disk that takes no more than 1000 bytes a file",
         "+ + Esc",
         [](const TempDir& d, RunOptions& o) {
             o.file_size_limit = 1000;
             return d.path() / "snap";
         },
         "0001",
         "File too large",
         {},
         ""},  // the state goes last: a set cut short has none
        {"a directory where the third goes",
         "+ + + Esc",
         [](const TempDir& d, RunOptions&) {
             fs::create_directories(d.path() / "snap" / "0003.json");
             return d.path() / "snap";
         },
         "0003",
         "Is a directory",
         {"0001", "0002"},
         ""},
        {"a directory where the final one goes",
         "Esc",
         [](const TempDir& d, RunOptions&) {
             fs::create_directories(d.path() / "snap" / "final.json");
             return d.path() / "snap";
         },
         "final",
         "Is a directory",
         {"0001"},
         "\x1b[0;37;40m\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("A.VRK", "a");  // a listing, so the run's end says nothing of its own
        RunOptions opts{c.keys};
        const fs::path snaps = c.setup(dir, opts);
        opts.env["VORK_SNAPSHOTS"] = snaps.string();
        const auto r = murvex(dir, opts);
        EXPECT_EQ(r.exit_code, 4);
        const std::string message = c.failed.empty()
                                        ? "cannot write snapshots to " + snaps.string()
                                        : "cannot write snapshot " + (snaps / c.failed).string();
        EXPECT_EQ(r.err, "murvex: " + message + ": " + c.reason + "\n");
        EXPECT_EQ(r.out, c.out);
        std::vector<std::string> written;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(snaps, ec))
            if (e.path().extension() == ".json" && e.is_regular_file())
                written.push_back(e.path().stem().string());
        std::sort(written.begin(), written.end());
        if (snaps != "/dev/full") {
            EXPECT_EQ(written, c.written);
        }
    }
}

}  // namespace
