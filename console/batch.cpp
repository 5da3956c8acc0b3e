// The console's operations for commands over many pictures: packs entered
// one after another, the output folder, and work spread over the cores.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "console/archive/archive.h"
#include "console/console.h"
#include "console/os/sha256.h"
#include "console/pc/printable.h"
#include "console/run/outfolder.h"
#include "console/run/pictureout.h"
#include "console/run/session.h"
#include "console/run/spread.h"
#include "console/run/testhooks.h"

namespace con {

namespace {

OutFolder& outfolder() {
    static OutFolder folder;
    return folder;
}

// Where the program started: relative paths are taken from there, whatever
// place was entered since.
int startdir() {
    static const int fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

}  // namespace

std::string enterplace(const char* path) {
    Session& s = Session::get();
    if (startdir() < 0 || ::fchdir(startdir()) != 0) return std::strerror(errno);
    struct stat st;
    if (::stat(path, &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) {
        if (::chdir(path) != 0) return std::strerror(errno);
        s.dos.use_archive(nullptr);
        s.dos.name_place(path);
        s.dos.list();  // what it leaves out is known from the start, as an archive's
        return {};
    }
    if (!S_ISREG(st.st_mode)) return "neither a directory nor an archive";
    try {
        auto a = std::make_shared<const Archive>(
            read_archive(path, {}, {test_hooks().read_deadline, test_hooks().before_read}));
        s.dos.use_archive(std::move(a));
    } catch (const NotAnArchive&) {
        return "neither a directory nor an archive";
    } catch (const ArchiveError& e) {
        return e.what();
    }
    return {};
}

std::vector<std::string> leftout() {
    std::vector<std::string> out;
    for (const LeftOut& l : Session::get().dos.left_out())
        out.push_back(printable(l.what) + ": " + printable(l.why));
    return out;
}

std::string longname(const std::string& dosname) { return Session::get().dos.resolve(dosname); }

bool packbytes(std::string& bytes, std::size_t most) {
    const Archive* a = Session::get().dos.archive();
    if (!a || startdir() < 0) return false;
    const int fd = ::openat(startdir(), a->path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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

std::string textpng(std::string& png, const uint8_t* cells, uint32_t rows, int scale,
                    const TextLook& look) {
    return text_png(png, cells, rows, scale, look);
}

std::string textthumbnail(std::string& png, const uint8_t* cells, uint32_t rows,
                          const TextLook& look) {
    return text_thumbnail_png(png, cells, rows, look);
}

std::string openoutfolder(const char* path) {
    if (startdir() < 0 || ::fchdir(startdir()) != 0) return std::strerror(errno);
    return outfolder().open(path);
}

std::string putoutfile(const std::string& rel, const std::string& bytes) {
    return outfolder().put(rel, bytes);
}

void removeoutfile(const std::string& rel) { outfolder().remove(rel); }

bool outfileexists(const std::string& rel) { return outfolder().exists(rel); }

std::string outfiledigest(const std::string& rel) { return outfolder().digest(rel); }

std::string sha256(const std::string& bytes) { return sha256hex(bytes); }

bool readoutfile(const std::string& rel, std::string& bytes, std::size_t most) {
    return outfolder().read(rel, bytes, most);
}

std::optional<std::vector<std::string>> outfolderlist(const std::string& rel) {
    return outfolder().names(rel);
}

std::string partfilebase(const std::string& name) { return part_file_base(name); }

unsigned cores() { return usable_cores(); }

void spreadstart(unsigned jobs, std::size_t count) {
    Session::get().spread = std::make_unique<Spread>(jobs, count);
}

long spreadnext() {
    Session& s = Session::get();
    if (!s.spread) return -1;
    const std::optional<std::size_t> item = s.spread->next();
    // A copy never comes back out of its loop: its end is the spread's.
    s.worker = s.spread->worker();
    return item ? static_cast<long>(*item) : -1;
}

void spreadput(const std::string& result) {
    if (Session& s = Session::get(); s.spread) s.spread->put(result);
}

std::vector<std::optional<std::string>> spreadresults() {
    Session& s = Session::get();
    if (!s.spread) return {};
    std::vector<std::optional<std::string>> r = std::move(s.spread->results());
    s.spread.reset();
    return r;
}

}  // namespace con
