// The host's services for commands over many pictures (host.h): packs
// entered one after another, the output folder, and work spread over the
// cores, each the run's own (run/session.h) and named as the programs call
// it.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "console/host.h"
#include "console/os/newfile.h"
#include "console/os/packbytes.h"
#include "console/os/sha256.h"
#include "console/pc/shellword.h"
#include "console/run/pictureout.h"
#include "console/run/session.h"
#include "console/run/startdir.h"
#include "console/run/testhooks.h"

namespace con {

namespace {

// Relative paths are taken from where the program started, whatever place
// was entered since.
std::string from_origin(Session& s) {
    // An empty string means the working directory is the origin again; otherwise the errno text
    // comes back, and each caller passes it on as its reason.
    return s.origin() >= 0 && ::fchdir(s.origin()) == 0 ? std::string() : std::strerror(errno);
}

// The place open at `fd` (O_PATH), closed here.
std::optional<PlaceId> place_at(int fd) {
    // A failed open arrives here as -1 and gives nothing, with no descriptor to close.
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::optional<PlaceId> id;
    // readlink does not end its text with a null, so the returned length n is used, and at most
    // PATH_MAX bytes are read.
    char real[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), real, PATH_MAX);
    // The place is known only when fstat succeeds and the link names an absolute path; a link that
    // does not start with '/' gives nothing.
    if (::fstat(fd, &st) == 0 && n > 0 && real[0] == '/')
        id = PlaceId{st.st_dev, st.st_ino, std::string(real, static_cast<std::size_t>(n))};
    ::close(fd);
    return id;
}

}  // namespace

std::string enterplace(const char* path) {
    Session& s = Session::get();
    // Each entry starts again from the origin, so a relative path means the same thing whichever
    // place was entered before.
    if (std::string why = from_origin(s); !why.empty()) return why;
    std::string why = enter_place(s, path, {test_hooks().read_deadline, test_hooks().before_read});
    // What a directory leaves out is known from the start, as an archive's.
    if (why.empty() && !s.dos.archive()) s.dos.list();
    return why;
}

Place enterpack(const char* path, std::string& what) {
    Session& s = Session::get();
    if (std::string why = from_origin(s); !why.empty()) {
        what = why;
        return Place::unreadable;
    }
    // The session's kinds map one for one onto the program's. Unreadable falls out of the switch
    // to the final return, which also covers any value outside the four.
    switch (enter_pack(s, path, {test_hooks().read_deadline, test_hooks().before_read}, what)) {
    case PlaceKind::picture:
        return Place::picture;
    case PlaceKind::pack:
        return Place::pack;
    case PlaceKind::refused:
        return Place::refused;
    case PlaceKind::unreadable:
        break;
    }
    return Place::unreadable;
}

std::optional<std::string> findinpack(const std::string& name, std::string& why) {
    return find_in_pack(Session::get(), name, why);
}

void leavepack() {
    Session& s = Session::get();
    // When the origin cannot be entered again, the pack stays in use as it was.
    if (!from_origin(s).empty()) return;
    s.dos.use_archive(nullptr);
    s.dos.name_place("");
}

std::string shellword(const std::string& word) { return shell_word(word); }

std::vector<std::string> leftout() {
    std::vector<std::string> out;
    // left_out holds two kinds of line. Those without a folder are written through left_out_line
    // with ": " between their parts; those with a folder go to packfolders instead.
    for (const LeftOut& l : Session::get().dos.left_out())
        if (l.folder.empty()) out.push_back(left_out_line(l, ": "));
    return out;
}

std::vector<std::string> packfolders() {
    std::vector<std::string> out;
    for (const LeftOut& l : Session::get().dos.left_out())
        if (!l.folder.empty()) out.push_back(l.folder);
    return out;
}

std::string enterfolder(const std::string& folder) { return enter_folder(Session::get(), folder); }

std::string longname(const std::string& dosname) { return Session::get().dos.resolve(dosname); }

bool packbytes(std::string& bytes, std::size_t most) {
    Session& s = Session::get();
    const Archive* a = s.dos.archive();
    // Bytes come only when a pack is in use and the origin is open; the pack's path is passed
    // together with the origin's descriptor.
    return a && s.origin() >= 0 && pack_file_bytes(s.origin(), a->path, bytes, most);
}

uint64_t packsize() {
    Session& s = Session::get();
    const Archive* a = s.dos.archive();
    struct stat st;
    // 0 stands for no pack, for a pack that cannot be stat'ed, and for an empty pack alike.
    if (!a || s.origin() < 0 || ::fstatat(s.origin(), a->path.c_str(), &st, 0) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

std::optional<PlaceId> placeid(const std::string& path) {
    Session& s = Session::get();
    if (s.origin() < 0 || path.empty()) return std::nullopt;
    // The path is resolved against the origin's descriptor, not the current directory. O_PATH
    // opens without reading, and place_at closes the descriptor.
    return place_at(::openat(s.origin(), path.c_str(), O_PATH | O_CLOEXEC));
}

std::optional<PlaceId> shownfolderid() {
    // While a pack is shown, the folder on screen is inside it, with no directory to identify.
    if (Session::get().dos.archive()) return std::nullopt;
    // Opened relative to the current directory, which enterplace may have changed.
    return place_at(::open(".", O_PATH | O_CLOEXEC | O_DIRECTORY));
}

std::string textpng(std::string& png, const uint8_t* cells, uint32_t rows, int scale,
                    const TextLook& look) {
    return text_png(png, cells, rows, scale, look);
}

std::string textthumbnail(std::string& png, const uint8_t* cells, uint32_t rows,
                          const TextLook& look) {
    return text_thumbnail_png(png, cells, rows, look);
}

std::string openoutfolder(const char* path) {
    Session& s = Session::get();
    if (std::string why = from_origin(s); !why.empty()) return why;
    // A relative output folder path is taken from the origin.
    return s.outfolder.open(path);
}

bool dropoutfolder() {
    Session& s = Session::get();
    // Dropped only once the origin is entered again; false when that fails or when drop does.
    return from_origin(s).empty() && s.outfolder.drop();
}

std::string putoutfile(const std::string& rel, const std::string& bytes) {
    return Session::get().outfolder.put(rel, bytes);
}

void removeoutfile(const std::string& rel) { Session::get().outfolder.remove(rel); }

bool outfileexists(const std::string& rel) { return Session::get().outfolder.exists(rel); }

std::string outfiledigest(const std::string& rel) { return Session::get().outfolder.digest(rel); }

std::string sha256(const std::string& bytes) { return sha256hex(bytes); }

bool readoutfile(const std::string& rel, std::string& bytes, std::size_t most) {
    return Session::get().outfolder.read(rel, bytes, most);
}

std::optional<std::vector<std::string>> outfolderlist(const std::string& rel) {
    return Session::get().outfolder.names(rel);
}

std::string partfilebase(const std::string& name) { return part_file_base(name); }

unsigned cores() { return usable_cores(); }

void spreadstart(unsigned jobs, std::size_t count) {
    // A new spread replaces any earlier one, and the earlier one's results can then no longer be
    // taken.
    Session::get().spread = std::make_unique<Spread>(jobs, count);
}

long spreadnext() {
    Session& s = Session::get();
    if (!s.spread) return -1;
    const std::optional<std::size_t> item = s.spread->next();
    // A copy never comes back out of its loop: its end is the spread's.
    s.worker = s.spread->worker();
    // -1 ends the caller's loop: either no spread was started or no item is left.
    return item ? static_cast<long>(*item) : -1;
}

void spreadput(const std::string& result) {
    // With no spread started, the result is dropped.
    if (Session& s = Session::get(); s.spread) s.spread->put(result);
}

std::vector<std::optional<std::string>> spreadresults() {
    Session& s = Session::get();
    if (!s.spread) return {};
    // The results are moved out and the spread ended, so a second call gives an empty list until
    // spreadstart runs again.
    std::vector<std::optional<std::string>> r = std::move(s.spread->results());
    s.spread.reset();
    return r;
}

}  // namespace con
