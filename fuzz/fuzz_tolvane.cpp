// tolvane as a whole: a fuzzer-made keyboard through the title, the form and
// the closing screen, with the application file on a good disk, in the place
// of a directory or of a link planted to /dev/null, or over an old
// application, on a disk that may fill after any number of writes. Besides
// what the sanitizers catch, every run must end one of the program's own
// ways: a finished application with the closing screen standing, or a failed
// file reported on the form, its file closed either way, nothing planted
// written through, and nothing on the screen a terminal would take for a
// command.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/run/session.h"
#include "fuzz/wholerun.h"
#include "tolvane/VO_TEXT"
#include "tolvane/program.h"

// The program's global, set up at static initialisation as in the program
// itself: the machine alone, the run begun at the first run in process.
static const int headless = setenv("VORK_DISPLAY", "headless", 1);
namespace tolvane {
V_TeXT show;
}  // namespace tolvane

namespace {

using wholerun::require;
using wholerun::row_starts;

enum class AppFile { fresh, directory, planted_link, old_application };

// What static initialisation does before main, then main.
int tolvane_run() {
    tolvane::show = tolvane::V_TeXT();
    return tolvane::main();
}

std::string read_app(const wholerun::FileDir& dir) {
    std::string bytes;
    int fd = ::openat(dir.fd(), "VORKAAPP.TXT", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        bytes.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static wholerun::FileDir dir;
    const wholerun::Input in = wholerun::split(data, size);
    dir.empty();
    // The settings byte, bits 0-1: what stands where the application goes.
    const auto app = static_cast<AppFile>(in.settings & 3);
    switch (app) {
    case AppFile::fresh:
        break;
    case AppFile::directory:
        require(::mkdirat(dir.fd(), "VORKAAPP.TXT", 0755) == 0);
        break;
    case AppFile::planted_link:
        require(::symlinkat("/dev/null", dir.fd(), "VORKAAPP.TXT") == 0);
        break;
    case AppFile::old_application:
        dir.fill({{"VORKAAPP.TXT", "handle: an older applicant\r\r\n"}});
        break;
    }

    // Bit 2: the disk is full after as many writes as bits 3-7 say.
    const bool disk_fills = in.settings & 4;
    con::InProcessSetup setup;
    setup.keys = wholerun::keys_from_bytes(in.keys);
    if (disk_fills) setup.writes_before_failure = in.settings >> 3;
    dir.enter();
    const con::InProcessRun r = con::run_in_process(tolvane_run, std::move(setup));
    dir.leave();
    const con::Machine& m = con::Session::get().machine;

    require(r.far_blocks == 0 && r.out.empty());
    const bool refused = app == AppFile::directory || app == AppFile::planted_link;
    switch (r.code) {
    case 0: {  // the closing screen stands, the cursor below it
        require(!refused && r.open_files == 0);
        require(m.cursor_visible() && m.cursor_row() == 23 && m.cursor_col() == 0 && m.attr() == 7);
        const std::string written = read_app(dir);
        require(written.rfind("handle: ", 0) == 0 && written.find("sysop: ") != std::string::npos);
        break;
    }
    case 1:  // the reason on the form
        require((refused || disk_fills) && r.open_files == 0);
        require(row_starts(
            m, 23, refused ? "Cannot create VORKAAPP.TXT: " : "Could not write VORKAAPP.TXT: "));
        require(m.cursor_visible() && m.attr() == 7);
        break;
    case con::exit_keys_ended:  // stopped wherever it was
        require(r.open_files <= 1);
        break;
    default:
        require(false);
    }
    if (refused) {  // left as it was
        struct stat st;
        require(::fstatat(dir.fd(), "VORKAAPP.TXT", &st, AT_SYMLINK_NOFOLLOW) == 0);
        require(app == AppFile::directory ? S_ISDIR(st.st_mode) : S_ISLNK(st.st_mode));
    }
    require(wholerun::page_safe_for_terminal(m.textpage()));
    return 0;
}
