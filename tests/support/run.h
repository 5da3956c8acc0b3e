// Whole-program runs for tests: a program started headless in a directory of
// its own, with a key script, and the snapshots it leaves.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/built.h"

namespace vtest {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    // Writes a file in the directory (binary, exactly these bytes).
    void write(const std::string& name, const std::string& bytes) const;

private:
    fs::path path_;
};

struct RunResult {
    int exit_code = -1;    // the exit status, or 128 + signal
    std::string out, err;  // standard output (unless sent elsewhere) and standard error
    fs::path snapshots;    // the snapshot directory
};

struct RunOptions {
    std::string keys;                             // the key script's text
    std::map<std::string, std::string> env = {};  // more environment (VORK_MEMORY...)
    bool headless = true;
    std::vector<std::string> args = {};  // command-line arguments
    bool no_terminal = false;  // run in a session of its own, with no controlling terminal
    // Run as an ordinary user, so that file modes hold (as nobody when the
    // tests run as root): a copy of the program runs, from the directory,
    // which is opened to that user, with a snapshot directory it may write.
    bool unprivileged = false;
    bool snapshots = true;    // false: no VORK_SNAPSHOTS at all
    std::string output = {};  // a file for standard output ("/dev/full"), else `out`
    // When 0 or more: the largest file the program may write (ulimit -f): a
    // write past it raises SIGXFSZ, unless the program ignores it. Its
    // standard output and error are files too.
    long file_size_limit = -1;
    // Run where there is no /proc, as in a chroot or a small container: an
    // empty file system over it in a mount namespace of the program's own.
    // Where namespaces are not allowed the run ends at once with
    // exit_no_namespace.
    bool without_proc = false;
};
inline constexpr int exit_no_namespace = 125;

// Runs `program` in `cwd` with VORK_DISPLAY=headless, the key script and a
// snapshot directory of its own inside `cwd`.
RunResult run(const std::string& program, const fs::path& cwd, const RunOptions& opts);

struct Snapshot {
    std::string json;
    std::string vram;                // 4000 bytes in text mode
    std::vector<std::string> lines;  // the 25 text lines, UTF-8
    // In the graphics modes: the screen's colour indices, row by row.
    int width = 0, height = 0;
    std::string pixels;
    bool exists = false;

    // A number field of the JSON ("attr", "beeps", "clock_ms"...).
    long number(const std::string& key) const;
    // A list field of numbers ("cursor", "window").
    std::vector<long> list(const std::string& key) const;
    bool flag(const std::string& key) const;
    // The character and attribute of a cell, 1-based column and row.
    unsigned char ch(int col, int row) const;
    unsigned char attr(int col, int row) const;
    // The UTF-8 text of columns from..to of a row, 1-based, inclusive.
    std::string text(int row, int from = 1, int to = 80) const;
    // The colour index of a pixel in a graphics snapshot, 0-based.
    int pixel(int x, int y) const;
};

Snapshot snapshot(const RunResult& r, const std::string& name);  // "0001", "final"
// The names of the numbered snapshots, in order.
std::vector<std::string> snapshot_names(const RunResult& r);

std::string read_file(const fs::path& p);

}  // namespace vtest
