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
#include "console/run/session.h"

namespace con {

namespace {

// The length of the UTF-8 sequence at s[i] when it is whole and names a
// character a terminal only shows (not a C1 control); 0 otherwise.
std::size_t shown_sequence(const std::string& s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b >= 0xF0 && b < 0xF5   ? 4
                            : b >= 0xE0             ? 3
                            : b >= 0xC2 && b < 0xE0 ? 2
                                                    : 0;
    if (len == 0 || i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    if (b == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) return 0;  // U+0080..U+009F
    return len;
}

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

std::string printable(const std::string& s) {
    if (s.empty()) return "\"\"";
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0x20 && b < 0x7F) {
            out += s[i++];
        } else if (std::size_t len = shown_sequence(s, i)) {
            out.append(s, i, len);
            i += len;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

void enter_start_dir(Session& s, const std::string& path) {
    auto fail = [&](const std::string& why) { throw RunError{printable(path) + ": " + why}; };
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
