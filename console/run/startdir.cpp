#include "console/run/startdir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "console/archive/archive.h"
#include "console/archive/formats/archivekind.h"
#include "console/os/exitcodes.h"
#include "console/os/folderstep.h"
#include "console/os/paths.h"
#include "console/pc/printable.h"
#include "console/run/leftout.h"
#include "console/run/session.h"
#include "console/run/testhooks.h"

namespace con {

namespace {

const char* program_name() { return program_invocation_short_name; }

// Set for a full-screen run, which names what its place left out at its end.
bool named_at_end = false;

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

// The folders directly in the current place, as its left-out list names
// them: each one's last step, with its path from the place's first folder.
std::vector<std::pair<std::string, std::string>> folders_here(Session& s) {
    if (!s.dos.archive()) s.dos.list();  // a directory's folders, as it stands now
    std::vector<std::pair<std::string, std::string>> out;
    for (const LeftOut& l : s.dos.left_out())
        if (!l.folder.empty()) out.emplace_back(base_name(l.folder), l.folder);
    return out;
}

// The folder in the current place that `step` names: its own name, else
// the one name that differs from it only in case. Nothing for none, and
// for two such names, which the step cannot tell apart.
std::optional<std::string> folder_named(Session& s, const std::string& step) {
    const auto folders = folders_here(s);
    for (const auto& [name, from_first] : folders)
        if (name == step) return from_first;
    const auto lower = [](std::string t) {
        for (char& c : t)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return t;
    };
    std::optional<std::string> found;
    for (const auto& [name, from_first] : folders)
        if (lower(name) == lower(step)) {
            if (found) return std::nullopt;
            found = from_first;
        }
    return found;
}

// One folder down from the current one: `name` its name here, `below` its
// path from the place's first folder. An archive's is shown from the same
// reading; a directory's is opened without following a link, so a link put
// where the folder stood is refused, and the run never leaves the place.
std::string step_down(Session& s, const std::string& name, const std::string& below) {
    if (const Archive* a = s.dos.archive()) {
        std::optional<Archive> view = archive_folder(*a, below);
        if (!view) return "no folder " + quoted(below) + " in it";
        const std::string place = a->path;
        s.dos.use_archive(std::make_shared<const Archive>(std::move(*view)));
        s.dos.name_place(place, below);
        return {};
    }
    if (std::string why = step_into_folder(name); !why.empty()) return quoted(below) + ": " + why;
    s.dos.name_place(s.dos.place(), below);
    return {};
}

// NAME after a place: a file there, a folder there, or a path of folders
// and then either; each step a name as the place has it, case ignored. The
// run stays inside the place: ".." and a path from the root are refused.
// The file's DOS name, or nothing when NAME is a folder, now entered.
std::optional<std::string> enter_named(Session& s, const std::string& name,
                                       const std::function<void(const std::string&)>& fail) {
    if (name.starts_with('/'))
        fail(quoted(name) + ": a path from the root (/); name a file or folder inside it");
    std::vector<std::string> steps;
    for (std::size_t at = 0; at <= name.size();) {
        std::size_t end = name.find('/', at);
        if (end == std::string::npos) end = name.size();
        const std::string step = name.substr(at, end - at);
        at = end + 1;
        if (step == "..")
            fail(quoted(name) + ": leads out of it (..); name a file or folder inside it");
        if (!step.empty() && step != ".") steps.push_back(step);
    }
    // "ART/" names a folder alone; "" and "." no file at all.
    const bool folder_only = name.ends_with('/') || name.ends_with("/.");
    const auto nothing = [&] { fail("no file " + quoted(name) + " in it"); };
    if (steps.empty()) nothing();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string& step = steps[i];
        const bool last = i + 1 == steps.size();
        if (last && !folder_only)
            if (std::optional<std::string> dosname = listed_as(s, step, true)) return dosname;
        const std::optional<std::string> below = folder_named(s, step);
        if (!below) {
            // Something the place left out (a link) is refused with the reason.
            for (const LeftOut& l : s.dos.left_out())
                if (l.folder.empty() && !l.rest && (l.what == step || l.what.ends_with("/" + step)))
                    fail(left_out_line(l, " left out: "));
            nothing();
        }
        // The folder's own name: the step may differ from it in case.
        if (std::string why = step_down(s, base_name(*below), *below); !why.empty()) fail(why);
    }
    return std::nullopt;
}

void enter(Session& s, const std::string& path, const std::optional<std::string>& inside,
           const ArchiveReads& reads) {
    auto fail = [&](const std::string& why) {
        s.dos = DosDirectory{};  // nothing entered, nothing left out to name
        throw RunEnd{quoted(path) + ": " + why};
    };
    bool is_picture = false;
    if (std::string why = enter_place(s, path, reads, &is_picture); !why.empty()) fail(why);
    s.start.named_place = true;
    if (!is_picture && !inside) return;

    const auto no_mask = [&] {
        if (!s.start.mask.empty())
            fail("a picture opens under its own name; --mask goes with a directory or archive");
    };
    std::optional<std::string> dosname;
    if (is_picture) {
        no_mask();
        if (inside) fail("a picture, not a directory or archive");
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
        dosname = enter_named(s, *inside, fail);
        if (!dosname) return;  // a folder: the run starts in it
        no_mask();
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
        s.dos.name_place(path);
    } catch (const NotAnArchive& e) {
        if (!picture) return "neither a directory nor an archive";
        if (named_as_archive(base_name(path))) return e.what();
        *picture = true;
    } catch (const ArchiveError& e) {
        return e.what();
    }
    return {};
}

PlaceKind enter_pack(Session& s, const std::string& path, const ArchiveReads& reads,
                     std::string& what) {
    // What cannot be looked at or opened is for the program's own reading
    // to report, as it would a picture's.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        what = std::strerror(errno);
        return PlaceKind::unreadable;
    }
    const bool dir = S_ISDIR(st.st_mode);
    if (!dir) {
        const int fd = S_ISREG(st.st_mode)
                           ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                           : -1;
        // Its first byte read too: a file whose reads fail is no archive
        // refused, but a picture that cannot be read.
        char first;
        if (fd >= 0 && ::read(fd, &first, 1) < 0) {
            const int e = errno;
            ::close(fd);
            what = std::strerror(e);
            return PlaceKind::unreadable;
        }
        if (fd < 0) {
            what = S_ISREG(st.st_mode) ? std::strerror(errno) : "neither a directory nor a file";
            return PlaceKind::unreadable;
        }
        ::close(fd);
    }
    bool picture = false;
    what = enter_place(s, path, reads, &picture);
    if (!what.empty()) return PlaceKind::refused;
    if (picture) return PlaceKind::picture;
    what = dir ? "a directory" : archive_kind_of(path);
    // A file with no signature of an archive in which the reading found
    // nothing at all (a run of NULs reads as an empty tar) holds no picture
    // to name: it is the picture's reading's to say what it is.
    const Archive* a = s.dos.archive();
    if (a && what == "an archive" && a->files.empty() && a->left_out.empty()) {
        s.dos.use_archive(nullptr);
        s.dos.name_place("");
        return PlaceKind::picture;
    }
    return PlaceKind::pack;
}

std::optional<std::string> find_in_pack(Session& s, const std::string& name, std::string& why) {
    struct Refused {
        std::string why;
    };
    try {
        const std::optional<std::string> dosname =
            enter_named(s, name, [](const std::string& w) { throw Refused{w}; });
        if (!dosname) why = quoted(name) + ": a folder; name a picture in it";
        return dosname;
    } catch (const Refused& r) {
        why = r.why;
        return std::nullopt;
    }
}

void enter_start_dir(Session& s, const std::string& path,
                     const std::optional<std::string>& inside) {
    enter(s, path, inside, {test_hooks().read_deadline, test_hooks().before_read});
}

void start_in(Session& s, const std::string& path, const std::optional<std::string>& inside) {
    // The session is still being made: its hooks are a real PC's, the file
    // reads' own.
    enter(s, path, inside, ArchiveReads{});
    if (!named_at_end) return;
    // What damage took is said before the screen is taken too: a menu that
    // lacks pictures would say nothing of why until it ends.
    std::vector<LeftOut> lost;
    for (const LeftOut& l : s.dos.left_out())
        if (l.damaged) lost.push_back(l);
    if (!lost.empty())
        std::fputs(left_out_report(program_name(), s.dos.place(), lost).c_str(), stderr);
}

bool lost_to_damage(Session& s) { return s.dos.archive() && s.dos.archive()->damaged; }

std::string enter_folder(Session& s, const std::string& folder) {
    std::vector<std::string> steps;
    for (std::size_t at = 0; !folder.empty() && at <= folder.size();) {
        std::size_t end = folder.find('/', at);
        if (end == std::string::npos) end = folder.size();
        steps.push_back(folder.substr(at, end - at));
        at = end + 1;
        if (steps.back().empty() || steps.back() == "." || steps.back() == "..")
            return quoted(folder) + ": no plain path of folders";
    }
    // An archive's is shown at once, from whichever folder it shows now;
    // from the same reading, so the one shown already stands.
    if (s.dos.archive())
        return folder == s.dos.folder() ? std::string() : step_down(s, folder, folder);
    // A directory's is entered from the place itself, a step at a time.
    const std::string place = s.dos.place();
    if (std::string why = return_to_place(s.origin(), place); !why.empty()) return why;
    s.dos.name_place(place);
    std::string below;
    for (const std::string& step : steps) {
        below += (below.empty() ? "" : "/") + step;
        if (std::string why = step_down(s, step, below); !why.empty()) return why;
    }
    return {};
}

void name_left_out_at_end() {
    named_at_end = true;
    std::atexit(report_at_end);
}

}  // namespace con
