#include "console/run/startdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
#include "console/run/testhooks.h"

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

namespace {

void enter(Session& s, const std::string& path, const ArchiveReads& reads) {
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
        s.dos.use_archive(std::make_shared<const Archive>(read_archive(path, {}, reads)));
    } catch (const ArchiveError& e) {
        fail(e.what());
    }
}

}  // namespace

void enter_start_dir(Session& s, const std::string& path) {
    enter(s, path, {test_hooks().read_deadline, test_hooks().before_read});
}

void start_in(Session& s, const std::string& path) {
    try {
        // The session is still being made: its hooks are a real PC's, the
        // file reads' own, and asking for them would ask for the session.
        enter(s, path, ArchiveReads{});
    } catch (const RunError& e) {
        std::fprintf(stderr, "%s: %s\n", program_name(), e.message.c_str());
        std::_Exit(exit_bad_setting);
    }
    if (s.dos.archive() && !s.dos.archive()->left_out.empty()) std::atexit(report_at_end);
}

std::string left_out_report(const char* program, const Archive& a) {
    const std::string from = std::string(program) + ": " + printable(a.path) + ": ";
    std::string out;
    const std::size_t named = std::min(a.left_out.size(), left_out_named);
    for (std::size_t i = 0; i < named; ++i)
        out += from + printable(a.left_out[i].what) + " left out: " + printable(a.left_out[i].why) +
               "\n";
    if (a.left_out.size() > named)
        out += from + std::to_string(a.left_out.size() - named) + " more left out\n";
    return out;
}

}  // namespace con
