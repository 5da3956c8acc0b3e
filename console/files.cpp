// Byte files: "rb" reads an ordinary file through a reader of its own
// (os/filereader.h), a byte or a block at a time, never past the most the
// directory service lets a file hold; "wt" makes a new file in
// the name's place (os/newfile.h) and writes straight through, each LF
// stored as CR LF, so what was written is on disk. The seams tests use to
// fail a disk are applied here.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "console/archive/archive.h"
#include "console/console.h"
#include "console/dos/dosdir.h"
#include "console/os/filereader.h"
#include "console/os/io.h"
#include "console/os/newfile.h"
#include "console/os/safefile.h"
#include "console/run/session.h"

namespace con {

struct File {
    int fd = -1;  // written files; a file being read belongs to its reader
    bool writing = false;
    bool ended = false;
    bool failed = false;
    std::unique_ptr<FileReader> reader;
    std::size_t pos = 0, len = 0;  // the bytes of the reader's last read not yet taken
    uint64_t most = UINT64_MAX;    // the most of the file that may be read
    uint64_t through = 0;          // how far it has been read, holes too
};

namespace {

// Why a file is not read: it holds more than the directory lets a file hold.
std::string too_large(uint64_t most) { return "Larger than " + amount(most); }

// A file open for reading: read by a thread of its own, within the deadline,
// and refused when it already holds more than `most`.
File* reading(int fd, Session& s) {
    const uint64_t most = s.dos.file_most();
    struct stat st;
    if (most != UINT64_MAX && (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > most)) {
        ::close(fd);
        s.file_fault = too_large(most);
        errno = EFBIG;
        return nullptr;
    }
    auto f = std::make_unique<File>();
    f->most = most;
    try {
        f->reader =
            std::make_unique<FileReader>(fd, test_hooks().read_deadline, test_hooks().before_read);
    } catch (const std::system_error& e) {
        errno = e.code().value();
        return nullptr;
    }
    return f.release();
}

File* open_read(const std::string& path, Session& s) {
    const int fd = open_regular(path, s.file_fault);
    return fd < 0 ? nullptr : reading(fd, s);
}

// A new file that has taken the name's place (os/newfile.h), written
// straight through.
File* open_write(const std::string& path) {
    WriteSeams seams;
    seams.before_create = test_hooks().before_create;
    const int fd = replace_with_new(path, seams);
    if (fd < 0) return nullptr;
    auto* f = new File;
    f->fd = fd;
    f->writing = true;
    return f;
}

// A write to the file, unless a test has made the disk fill up first.
bool store(File* f, const char* p, std::size_t n) {
    int& left = test_hooks().writes_before_failure;
    if (left == 0) {
        errno = ENOSPC;
        return false;
    }
    if (left > 0) --left;
    return write_all(f->fd, std::string_view(p, n));
}

// A file of the archive the PC runs in: read from memory (the archive hands
// it out as a descriptor of its own), never written.
File* open_packed(const Archive& a, const std::string& name, const std::string& mode, Session& s) {
    if (mode != "rb" && mode != "r" && mode != "rt") {
        errno = EROFS;
        return nullptr;
    }
    int fd = a.open(name);
    if (fd < 0) return nullptr;
    return reading(fd, s);
}

File* open_file(const char* name, const char* mode) {
    if (!name || !mode) return nullptr;
    Session& s = Session::get();
    if (test_hooks().before_open) test_hooks().before_open(name);
    int& left = test_hooks().opens_before_failure;
    if (left == 0) {
        errno = EIO;
        return nullptr;
    }
    if (left > 0) --left;
    std::string m = mode;
    std::string path = s.dos.resolve(name);
    if (const Archive* a = s.dos.archive()) return open_packed(*a, path, m, s);
    if (m == "rb" || m == "r" || m == "rt") return open_read(path, s);
    if (m == "wt" || m == "w") return open_write(path);
    errno = EINVAL;
    return nullptr;
}

// The reader's next bytes for the file; false at the end, and after a failed
// read, which ends the file too. With `hole`, a hole of a sparse file is told
// there instead of being read. A file that grew past its most fails: at
// most one byte past it is read, holes not at all.
bool refill(File* f, uint64_t* hole) {
    if (f->ended) return false;
    // One byte past the most is enough to know the file went past it.
    const uint64_t left = f->most == UINT64_MAX ? FileReader::block : f->most - f->through + 1;
    const auto want = static_cast<std::size_t>(std::min<uint64_t>(left, FileReader::block));
    const FileReader::Result r = f->reader->read(hole != nullptr, want);
    if (!r.late && !r.error) f->through += r.hole + r.got;
    if (r.late || r.error || f->through > f->most) {
        Session& s = Session::get();
        s.file_fault = r.late    ? late_reason(test_hooks().read_deadline)
                       : r.error ? std::strerror(r.error)
                                 : too_large(f->most);
        f->failed = f->ended = true;
        return false;
    }
    f->pos = 0;
    f->len = r.got;
    if (hole) *hole = r.hole;
    if (r.got == 0 && r.hole == 0) {
        f->ended = true;
        return false;
    }
    return true;
}

}  // namespace

File* fopen(const char* name, const char* mode) {
    Session& s = Session::get();
    s.file_fault.clear();
    errno = 0;
    File* f = open_file(name, mode);
    if (f)
        s.open_files.hold(f, [](void* held) { fclose(static_cast<File*>(held)); });
    else if (s.file_fault.empty())
        s.file_fault = std::strerror(errno != 0 ? errno : EIO);
    return f;
}

int readbyte(File* f) {
    if (!f || f->writing) return -1;
    if (f->pos == f->len && !refill(f, nullptr)) return -1;
    return f->reader->data()[f->pos++];
}

Block readblock(File* f) {
    if (!f || f->writing) return {};
    uint64_t hole = 0;
    if (f->pos == f->len && !refill(f, &hole)) return {};
    if (hole > 0) return {nullptr, hole};  // the bytes after it come next
    Block b{f->reader->data() + f->pos, f->len - f->pos};
    f->pos = f->len;
    return b;
}

bool atend(const File* f) { return !f || f->ended; }

int ferror(const File* f) { return f && f->failed ? 1 : 0; }

const std::string& filefault() { return Session::get().file_fault; }

int fputc(int c, File* f) {
    if (!f || !f->writing) return -1;
    const char crlf[2] = {'\r', '\n'};
    char b = static_cast<char>(c);
    bool ok = (b == '\n') ? store(f, crlf, 2) : store(f, &b, 1);
    if (!ok) {
        f->failed = true;
        return -1;
    }
    return static_cast<unsigned char>(c);
}

int fputs(const char* s, File* f) {
    if (!f || !f->writing || !s) return -1;
    std::string text;
    for (; *s; ++s) {
        if (*s == '\n') text += '\r';
        text += *s;
    }
    if (!store(f, text.data(), text.size())) {
        f->failed = true;
        return -1;
    }
    return 0;
}

namespace {

// fsync. A file written is always an ordinary file (open_write), so EINVAL
// can only mean a file system that has no sync to offer: the bytes are in
// the file. Any other failure is a failed write, EROFS too: a file system
// that turned read-only after an error gives it, and the bytes may be lost.
bool synced(int fd) { return ::fsync(fd) == 0 || errno == EINVAL; }

}  // namespace

int fcommit(File* f) {
    if (!f || !f->writing) return -1;
    if (!synced(f->fd)) {
        f->failed = true;
        return -1;
    }
    return 0;
}

const char* file_error(int err) {
    switch (err) {
    case ELOOP:
        return "Is a symbolic link";
    case ENXIO:
        return "Is a named pipe, socket or device";
    case EMLINK:
        return "Has other names (hard links)";
    default:
        return std::strerror(err ? err : EIO);
    }
}

int fclose(File* f) {
    if (!f) return -1;
    Session::get().open_files.drop(f);
    bool ok = !f->failed;
    if (f->writing && !synced(f->fd)) ok = false;
    if (f->reader)
        f->reader.reset();  // closes the file
    else if (::close(f->fd) != 0)
        ok = false;
    delete f;
    return ok ? 0 : -1;
}

}  // namespace con
