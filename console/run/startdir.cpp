#include "console/run/startdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "console/dos/archive.h"
#include "console/os/exitcodes.h"
#include "console/pc/printable.h"
#include "console/run/session.h"

namespace con {

namespace {

const char* program_name() { return program_invocation_short_name; }

// Registered before the session's own end, so it runs after it: the
// terminal is the shell's again when these lines come.
void report_at_end() {
    const Archive* a = Session::get().dos.archive();
    if (!a) return;
    std::fflush(stdout);
    std::fputs(left_out_report(program_name(), *a).c_str(), stderr);
}

}  // namespace

// A path as messages quote it: made printable, and an empty one shown as "".
std::string quoted(const std::string& path) { return path.empty() ? "\"\"" : printable(path); }

void enter_start_dir(Session& s, const std::string& path) {
    auto fail = [&](const std::string& why) { throw RunError{quoted(path) + ": " + why}; };
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) {
        // The snapshots go where they would have gone from the shell's
        // directory; the key script has been read already.
        std::error_code ec;
        const auto snapshots = std::filesystem::absolute(s.settings.snapshots, ec);
        if (!s.settings.snapshots.empty() && !ec) s.settings.snapshots = snapshots.string();
        if (::chdir(path.c_str()) != 0) fail(std::strerror(errno));
        return;
    }
    if (!S_ISREG(st.st_mode)) fail("neither a directory nor an archive");
    try {
        s.dos.use_archive(std::make_shared<const Archive>(read_archive(path)));
    } catch (const ArchiveError& e) {
        fail(e.what());
    }
}

void start_in(Session& s, const std::string& path) {
    try {
        enter_start_dir(s, path);
    } catch (const RunError& e) {
        std::fprintf(stderr, "%s: %s\n", program_name(), e.message.c_str());
        std::_Exit(exit_bad_setting);
    }
    if (s.dos.archive() && !s.dos.archive()->left_out.empty()) std::atexit(report_at_end);
}

std::string left_out_report(const char* program, const Archive& a) {
    std::string out;
    for (const LeftOut& l : a.left_out)
        out += std::string(program) + ": " + printable(a.path) + ": " + printable(l.what) +
               " left out: " + printable(l.why) + "\n";
    return out;
}

}  // namespace con
