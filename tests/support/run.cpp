/*
 * Runs the program under test and reads back what it left. TempDir makes and removes a unique
 * scratch directory. run forks the program with keys, environment, limits and optional isolation,
 * then waits for it. snapshot loads the files the program wrote under the snapshot directory into
 * a Snapshot, whose methods pick values out of them. run fixes the layout: a .run directory inside
 * cwd holds the keys file, the captured stdout and stderr, and the snap directory that snapshot
 * and snapshot_names find through RunResult.
 */
#include "support/run.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vtest {

namespace {
// In-process console use in tests never opens a terminal.
const int headless_for_tests = setenv("VORK_DISPLAY", "headless", 1);
}  // namespace

TempDir::TempDir() {
    std::random_device rd;
    // Up to 100 random names are tried; create_directory fails on a name that exists, so two tests
    // never share a directory.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() / ("vork-test-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

// Owner permissions are added back to every directory first, because a directory a test made
// unreadable would stop remove_all from entering it; errors are ignored throughout.
TempDir::~TempDir() {
    std::error_code ec;
    // Make everything removable again, whatever a test did to the modes.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    // Overwrites any existing file; a name with directories in it needs those directories to exist
    // already.
    std::ofstream out(path_ / name, std::ios::binary);
    out << bytes;
}

// A missing or unreadable file gives an empty string, not an error.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

// Makes a single write call; a short write counts as failure.
bool write_to(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// In the child: /proc covered by an empty file system in a mount namespace of
// its own (and, for a user who is not root, a user namespace), which nothing
// outside it sees.
bool hide_proc() {
    // Read before unshare, because the maps written below must name the ids from outside the new
    // user namespace.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid == 0) {
        // Root unshares the mount namespace directly; another user first enters a user namespace,
        // denies setgroups (needed before gid_map can be written) and maps id 0 inside to its own
        // id outside.
        if (unshare(CLONE_NEWNS) != 0) return false;
    } else if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
               !write_to("/proc/self/setgroups", "deny") ||
               !write_to("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
               !write_to("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        return false;
    }
    // Marks every mount private first, so the tmpfs laid over /proc does not propagate back to the
    // parent's namespace.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
}

}  // namespace

RunResult run(const std::string& program, const fs::path& cwd, const RunOptions& opts) {
    RunResult r;
    // Each run reuses cwd/.run; the snapshot directory is cleared so that files from an earlier
    // run in the same cwd cannot pass for this one's.
    const fs::path work = cwd / ".run";
    fs::create_directories(work);
    r.snapshots = work / "snap";
    fs::remove_all(r.snapshots);
    { std::ofstream(work / "keys", std::ios::binary) << opts.keys; }
    const fs::path outp = work / "stdout", errp = work / "stderr";
    std::string exe = program;
    // The copy is given the program's file name under .run; others get read and search on cwd, and
    // .run is opened to all, so the unprivileged user can reach the copy and write there.
    if (opts.unprivileged) {
        // The build tree may lie where that user cannot reach.
        exe = (work / fs::path(program).filename()).string();
        fs::copy_file(program, exe, fs::copy_options::overwrite_existing);
        fs::permissions(exe, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(cwd, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
        fs::permissions(work, fs::perms::all);
    }
    pid_t pid = fork();
    if (pid == 0) {
        // A new session leaves the program with no controlling terminal.
        if (opts.no_terminal) setsid();
        if (chdir(cwd.c_str()) != 0) _exit(126);
        // With opts.output set, standard output goes to that existing file, opened without
        // creating or truncating it, and r.out stays empty.
        int o = opts.output.empty() ? open(outp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                    : open(opts.output.c_str(), O_WRONLY);
        int e = open(errp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard input is /dev/null, so the program never reads the test's input.
        int n = open("/dev/null", O_RDONLY);
        dup2(n, 0);
        dup2(o, 1);
        dup2(e, 2);
        if (opts.headless) setenv("VORK_DISPLAY", "headless", 1);
        setenv("VORK_KEYS", (work / "keys").c_str(), 1);
        if (opts.snapshots)
            setenv("VORK_SNAPSHOTS", r.snapshots.c_str(), 1);
        else
            unsetenv("VORK_SNAPSHOTS");
        unsetenv("VORK_MEMORY");
        unsetenv("VORK_BAUD");
        unsetenv("VORK_FONT");
        // opts.env is applied last, so it can override every setting above.
        for (const auto& [k, v] : opts.env) setenv(k.c_str(), v.c_str(), 1);
        // A negative limit means no limit; 0 is a real limit, past which file writes raise
        // SIGXFSZ.
        if (opts.file_size_limit >= 0) {
            const rlimit limit{static_cast<rlim_t>(opts.file_size_limit),
                               static_cast<rlim_t>(opts.file_size_limit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        // Runs while still privileged; its own exit code lets the test tell a system without
        // namespaces from a failing program.
        if (opts.without_proc && !hide_proc()) _exit(exit_no_namespace);
        const gid_t nobody = 65534;
        // Supplementary groups, then the gid, then the uid are dropped, in that order, because
        // after setuid the process could no longer change its groups; 65534 is used for both ids.
        if (opts.unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(126);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : opts.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    // Blocks with no timeout until the program ends; the exit code follows the same 128 + signal
    // rule as the pty runners.
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (opts.output.empty()) r.out = read_file(outp);
    r.err = read_file(errp);
    return r;
}

Snapshot snapshot(const RunResult& r, const std::string& name) {
    Snapshot s;
    const fs::path base = r.snapshots / name;
    // A missing .json means no snapshot of that name: exists stays false and every other field
    // stays empty.
    if (!fs::exists(base.string() + ".json")) return s;
    s.exists = true;
    s.json = read_file(base.string() + ".json");
    s.vram = read_file(base.string() + ".vram");
    std::istringstream txt(read_file(base.string() + ".txt"));
    for (std::string line; std::getline(txt, line);) s.lines.push_back(line);
    const std::string pgm = read_file(base.string() + ".pgm");
    int maxval = 0, used = 0;
    // The header is "P5 width height maxval" followed by one whitespace byte, which the + 1 skips;
    // only an image with maxval 15 is accepted.
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &s.width, &s.height, &maxval, &used) == 3 &&
        maxval == 15)
        s.pixels = pgm.substr(static_cast<std::size_t>(used) + 1);
    // Example: an 8x2 header followed by 15 bytes of data sets width and height to 0, so a
    // truncated image reads as having no pixels.
    if (s.pixels.size() != static_cast<std::size_t>(s.width) * s.height) s.width = s.height = 0;
    return s;
}

std::vector<std::string> snapshot_names(const RunResult& r) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(r.snapshots, ec)) {
        std::string stem = e.path().stem().string();
        // "final" is left out, and the names sort as strings, so "10" comes before "9" unless the
        // names are zero-padded.
        if (e.path().extension() == ".json" && stem != "final") names.push_back(stem);
    }
    std::sort(names.begin(), names.end());
    return names;
}

long Snapshot::number(const std::string& key) const {
    // A text search, not a JSON parse: the first "key": anywhere wins, and the number starts
    // key.size() + 3 characters on, past the two quotes and the colon; strtol skips a leading
    // space.
    auto at = json.find("\"" + key + "\":");
    if (at == std::string::npos) throw std::runtime_error("no " + key + " in snapshot");
    return std::strtol(json.c_str() + at + key.size() + 3, nullptr, 10);
}

std::vector<long> Snapshot::list(const std::string& key) const {
    // Expects exactly one space before the bracket; values are read up to ], skipping commas and
    // spaces, so "[1, 2, 3]" gives {1, 2, 3} and "[]" gives nothing.
    auto at = json.find("\"" + key + "\": [");
    if (at == std::string::npos) throw std::runtime_error("no " + key + " in snapshot");
    std::vector<long> out;
    const char* p = json.c_str() + at + key.size() + 5;
    while (*p && *p != ']') {
        char* end;
        out.push_back(std::strtol(p, &end, 10));
        p = end;
        while (*p == ',' || *p == ' ') ++p;
    }
    return out;
}

bool Snapshot::flag(const std::string& key) const {
    auto at = json.find("\"" + key + "\": ");
    if (at == std::string::npos) throw std::runtime_error("no " + key + " in snapshot");
    // Only the literal true after "key": counts; anything else gives false.
    return json.compare(at + key.size() + 4, 4, "true") == 0;
}

// vram holds two bytes a cell, character then attribute, in 80-column rows; col and row are
// 1-based, so (1,1) is byte 0 and (2,1) is byte 2, and at throws outside the data.
unsigned char Snapshot::ch(int col, int row) const {
    return static_cast<unsigned char>(vram.at(((row - 1) * 80 + col - 1) * 2));
}

unsigned char Snapshot::attr(int col, int row) const {
    return static_cast<unsigned char>(vram.at(((row - 1) * 80 + col - 1) * 2 + 1));
}

// x and y are 0-based, row-major, one byte a pixel; at throws outside the data.
int Snapshot::pixel(int x, int y) const {
    return static_cast<unsigned char>(pixels.at(static_cast<std::size_t>(y) * width + x));
}

// Columns are 1-based, inclusive and counted in UTF-8 characters by their lead byte. Example:
// "ab€c" from 3 to 3 starts at byte 2, the lead byte 0xE2 steps 3 bytes, column 4 then ends the
// loop, and bytes 2..4, "€", are returned.
std::string Snapshot::text(int row, int from, int to) const {
    const std::string& line = lines.at(row - 1);
    // Walk UTF-8 characters to the columns asked for.
    std::size_t i = 0, start = 0;
    int col = 1;
    while (i <= line.size() && col <= to) {
        if (col == from) start = i;
        if (i == line.size()) break;
        unsigned char b = static_cast<unsigned char>(line[i]);
        i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        ++col;
    }
    return line.substr(start, i - start);
}

}  // namespace vtest
