/*
 * Draws one picture twice, once with the ansilove program and once with murvex --export --sauce,
 * then decodes both PNGs and compares them pixel by pixel. The result counts the grid cells of the
 * given size in which any pixel differs. When an unstretched version of the picture is given,
 * ansilove draws it too, and its rows form the set of rows that are true copies. Stretched rows of
 * ansilove's image that match none of them are blends and are left out of the comparison. Any
 * failure to spawn, write or decode stops early with the reason in failed.
 */
#include "support/ansilove_compare.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>

#include "console/monitor/pngdecode.h"
#include "support/run.h"

// posix_spawnp is handed this process's environment, so the child finds ansilove on the same PATH.
extern char** environ;

namespace vtest {

namespace {

// Runs a program found on PATH, its output to /dev/null; its exit status.
int spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // -1 when the program could not be started; a child killed by a signal gives 128 plus the
    // signal number.
    if (started != 0) return -1;
    int status = 0;
    // A wait cut short by a signal is retried rather than reported as a failure.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool readimage(const fs::path& p, fontgen::RgbImage& image, std::string& why) {
    if (!fs::exists(p)) {
        why = p.filename().string() + " was not written";
        return false;
    }
    if (fontgen::decode_png(read_file(p), image, why)) return true;
    why = p.filename().string() + ": " + why;
    return false;
}

// ansilove with its options on the picture `in`, to `out`.
bool draw_with_ansilove(const fs::path& in, const fs::path& out,
                        const std::vector<std::string>& options, std::string& failed) {
    std::vector<std::string> args{"ansilove", "-q"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-o", out.string(), in.string()});
    if (const int status = spawn(args); status != 0) {
        failed = "ansilove ended with " + std::to_string(status);
        return false;
    }
    return true;
}

}  // namespace

bool ansilove_installed() { return spawn({"ansilove", "-v"}) == 0; }

PeerComparison compare_with_ansilove(const fs::path& dir, const std::string& picture,
                                     const std::vector<std::string>& peer_args, int cell_width,
                                     int cell_height, const std::string& unstretched) {
    PeerComparison c;
    const fs::path in = dir / "in.ans", peer = dir / "peer.png", ours = dir / "ours.png";
    // Old images are removed so that a file left by an earlier run is never taken as this run's
    // output; readimage reports a missing file.
    fs::remove(peer);
    fs::remove(ours);
    {
        std::ofstream f(in, std::ios::binary);
        f << picture;
    }
    if (!draw_with_ansilove(in, peer, peer_args, c.failed)) return c;
    // The rows ansilove draws the picture in unstretched: a stretched row
    // that is none of them is a blend.
    std::set<std::vector<uint32_t>> copies;
    if (!unstretched.empty()) {
        const fs::path square = dir / "square.ans", squarepng = dir / "square.png";
        std::ofstream(square, std::ios::binary) << unstretched;
        fontgen::RgbImage image;
        if (!draw_with_ansilove(square, squarepng, peer_args, c.failed) ||
            !readimage(squarepng, image, c.failed))
            return c;
        // Each pixel row of the unstretched image goes into the set as a whole row.
        for (int y = 0; y < image.height; ++y)
            copies.emplace(image.pixels.begin() + std::ptrdiff_t{y} * image.width,
                           image.pixels.begin() + std::ptrdiff_t{y + 1} * image.width);
    }
    RunOptions opts;
    opts.args = {"--export", ours.string(), "--sauce", in.string()};
    opts.snapshots = false;
    const RunResult r = run(MURVEX_BIN, dir, opts);
    if (r.exit_code != 0) {
        c.failed = "murvex ended with " + std::to_string(r.exit_code) + ": " + r.err;
        return c;
    }
    fontgen::RgbImage a, b;
    if (!readimage(peer, a, c.failed) || !readimage(ours, b, c.failed)) return c;
    c.peer_width = a.width;
    c.peer_height = a.height;
    c.ours_width = b.width;
    c.ours_height = b.height;
    // The grid spans the larger image, rounded up to whole cells: for example, width 645 with
    // cells 8 wide gives 81 across. Pixels present in only one image count as a difference.
    const int width = std::max(a.width, b.width), height = std::max(a.height, b.height);
    const int across = (width + cell_width - 1) / cell_width,
              down = (height + cell_height - 1) / cell_height;
    std::vector<bool> apart(static_cast<std::size_t>(across) * down, false);
    auto pixel = [](const fontgen::RgbImage& im, int x, int y) -> long {
        if (x >= im.width || y >= im.height) return -1;  // outside: apart from any colour
        return im.pixels[static_cast<std::size_t>(y) * im.width + x];
    };
    for (int y = 0; y < height; ++y) {
        // Only peer rows up to its height are tested against the copies; rows below it are always
        // compared.
        if (!copies.empty() && y < a.height &&
            !copies.contains({a.pixels.begin() + std::ptrdiff_t{y} * a.width,
                              a.pixels.begin() + std::ptrdiff_t{y + 1} * a.width}))
            continue;
        for (int x = 0; x < width; ++x)
            if (pixel(a, x, y) != pixel(b, x, y))
                apart[static_cast<std::size_t>(y / cell_height) * across + x / cell_width] = true;
    }
    // Every cell of the grid is counted, whether or not it differs.
    c.cells = static_cast<long>(apart.size());
    c.apart = std::count(apart.begin(), apart.end(), true);
    return c;
}

}  // namespace vtest
