#include "console/run/startdir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "console/archive/archive.h"
#include "console/os/exitcodes.h"
#include "console/os/paths.h"
#include "console/pc/printable.h"
#include "console/run/session.h"
#include "console/run/testhooks.h"

namespace con {

namespace {

const char* program_name() { return program_invocation_short_name; }

// Registered before the session's own end, so it runs after it: the
// terminal is the shell's again when these lines come.
void report_at_end() {
    const DosDirectory& dos = Session::instance().dos;
    if (dos.left_out().empty()) return;
    std::fflush(stdout);
    std::fputs(left_out_report(program_name(), dos.place(), dos.left_out()).c_str(), stderr);
}

}  // namespace

// A path as messages quote it: made printable, and an empty one shown as "".
std::string quoted(const std::string& path) { return path.empty() ? "\"\"" : printable(path); }

namespace {

// Names that say archive: of the formats read, and of the old packers that
// are not. Such a file that no format takes is a damaged or foreign archive,
// refused as one instead of shown as a picture.
bool archive_name(const std::string& path) {
    static constexpr std::string_view extensions[] = {
        "7z",  "ar",  "arc",  "arj",  "bz2", "cab", "cpio", "gz",  "iso",  "lha",
        "lz",  "lz4", "lzh",  "lzma", "rar", "tar", "taz",  "tbz", "tbz2", "tgz",
        "tlz", "txz", "tzst", "warc", "xar", "xz",  "z",    "zip", "zoo",  "zst"};
    const std::string name = base_name(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(std::begin(extensions), std::end(extensions), ext) != std::end(extensions);
}

// The DOS name the current directory's listing gives the file called `name`
// there, or else, with `dos_name_too`, the file whose DOS name it is (case
// ignored). Looked up by the name, never matched: a '*' or '?' in it is
// part of a name.
std::optional<std::string> listed_as(Session& s, const std::string& name, bool dos_name_too) {
    const std::vector<DosEntry> files = s.dos.list();
    for (const DosEntry& e : files)
        if (e.realname == name) return e.dosname;
    if (!dos_name_too) return std::nullopt;
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const DosEntry& e : files)
        if (e.dosname == upper) return e.dosname;
    return std::nullopt;
}

// Entering a place, the snapshots go where they would have gone from the
// shell's directory; the key script has been read already.
std::string change_dir(Session& s, const std::string& dir) {
    std::error_code ec;
    const auto snapshots = std::filesystem::absolute(s.settings.snapshots, ec);
    if (!s.settings.snapshots.empty() && !ec) s.settings.snapshots = snapshots.string();
    return ::chdir(dir.c_str()) == 0 ? std::string() : std::strerror(errno);
}

void enter(Session& s, const std::string& path, const std::optional<std::string>& picture,
           const ArchiveReads& reads) {
    auto fail = [&](const std::string& why) {
        s.dos = DosDirectory{};  // nothing entered, nothing left out to name
        throw RunEnd{quoted(path) + ": " + why};
    };
    bool is_picture = false;
    if (std::string why = enter_place(s, path, reads, &is_picture); !why.empty()) fail(why);
    s.start.named_place = true;
    if (!is_picture && !picture) return;

    if (!s.start.mask.empty())
        fail("a picture opens under its own name; --mask goes with a directory or archive");
    std::optional<std::string> dosname;
    if (is_picture) {
        if (picture) fail("a picture, not a directory or archive");
        // The file itself, as in a directory pack: what a link points to is
        // no picture of the pack's.
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            fail("a symbolic link, never followed; name the picture itself");
        if (std::string why = change_dir(s, parent_dir(path)); !why.empty()) fail(why);
        s.dos.name_place(path.find('/') == std::string::npos ? "" : parent_dir(path));
        const std::string name = base_name(path);
        dosname = listed_as(s, name, false);
        if (!dosname && name.starts_with('.'))
            fail("a hidden file (its name begins with a dot), never listed");
        if (!dosname) fail("its directory cannot be listed");
    } else {
        dosname = listed_as(s, *picture, true);
        if (!dosname)
            for (const LeftOut& l : s.dos.left_out())
                if (l.what == *picture || l.what.ends_with("/" + *picture))
                    fail(left_out_line(l, " left out: "));
        if (!dosname) fail("no file " + quoted(*picture) + " in it");
    }
    s.start.mask = *dosname;
    s.start.open = true;
}

}  // namespace

std::string enter_place(Session& s, const std::string& path, const ArchiveReads& reads,
                        bool* picture) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) {
        if (std::string why = change_dir(s, path); !why.empty()) return why;
        s.dos.use_archive(nullptr);
        s.dos.name_place(path);
        return {};
    }
    if (!S_ISREG(st.st_mode)) return "neither a directory nor an archive";
    try {
        s.dos.use_archive(std::make_shared<const Archive>(read_archive(path, {}, reads)));
    } catch (const NotAnArchive& e) {
        if (!picture) return "neither a directory nor an archive";
        if (archive_name(path)) return e.what();
        *picture = true;
    } catch (const ArchiveError& e) {
        return e.what();
    }
    return {};
}

void enter_start_dir(Session& s, const std::string& path,
                     const std::optional<std::string>& picture) {
    enter(s, path, picture, {test_hooks().read_deadline, test_hooks().before_read});
}

void start_in(Session& s, const std::string& path, const std::optional<std::string>& picture) {
    // The session is still being made: its hooks are a real PC's, the file
    // reads' own.
    enter(s, path, picture, ArchiveReads{});
}

void name_left_out_at_end() { std::atexit(report_at_end); }

std::string left_out_line(const LeftOut& l, std::string_view between) {
    return printable(l.what) + std::string(between) + printable(l.why);
}

std::string left_out_report(const char* program, const std::string& place,
                            const std::vector<LeftOut>& left_out) {
    const std::string from =
        std::string(program) + ": " + (place.empty() ? "" : printable(place) + ": ");
    auto line = [&](const LeftOut& l) { return from + left_out_line(l, " left out: ") + "\n"; };
    std::string out, rest;
    std::size_t named = 0, more = 0;
    for (const LeftOut& l : left_out) {
        if (l.rest) {
            rest += line(l);
        } else if (named < left_out_named) {
            out += line(l);
            ++named;
        } else {
            ++more;
        }
    }
    if (more) out += from + std::to_string(more) + " more left out\n";
    return out + rest;
}

bool pack_bytes(Session& s, std::string& bytes, std::size_t most) {
    const Archive* a = s.dos.archive();
    if (!a || s.origin() < 0) return false;
    const int fd = ::openat(s.origin(), a->path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    bool ok =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= most;
    bytes.clear();
    char buf[65536];
    for (ssize_t n; ok && (n = ::read(fd, buf, sizeof buf)) != 0;) {
        ok = n > 0 && bytes.size() + static_cast<std::size_t>(n) <= most;
        if (ok) bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

}  // namespace con
