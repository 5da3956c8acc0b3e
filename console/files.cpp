// Byte files: "rb" reads through a buffer one byte at a time; "wt" writes
// straight through, each LF stored as CR LF, so what was written is on disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/dosdir.h"
#include "console/session.h"

namespace con {

struct File {
    int fd = -1;
    bool writing = false;
    bool ended = false;
    bool failed = false;
    std::size_t pos = 0, len = 0;
    uint8_t buf[64 * 1024];
};

namespace {

bool write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

File* open_read(const std::string& path) {
    // Only ordinary files: a device is not even opened, and the open is
    // non-blocking so a FIFO put in a file's place meanwhile cannot hang it.
    struct stat before;
    if (::stat(path.c_str(), &before) != 0) return nullptr;
    if (!S_ISREG(before.st_mode)) {
        errno = EISDIR;
        return nullptr;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto* f = new File;
    f->fd = fd;
    return f;
}

// Why a file that stands at the name must not be written: a link would be
// written through to whatever it names, a FIFO to whoever reads it, a device
// or socket is no file, and emptying a file with other names would empty
// them too. 0 for an ordinary file of one name, which may be replaced.
int refusal(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return ENXIO;
    if (st.st_nlink != 1) return EMLINK;
    return 0;
}

// The ordinary file at `path`, emptied, or -1 with errno. ENOENT: nothing
// there. The look before the open keeps FIFOs and devices from being opened
// at all; the look after it catches whatever was put there in between (the
// open follows no link and waits for no reader).
int open_existing(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return -1;
    if (int why = refusal(st)) {
        errno = why;
        return -1;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    int why = ::fstat(fd, &st) != 0 ? errno : refusal(st);
    // Emptied only now that it is known to be the applicant's own file.
    if (why == 0 && ::ftruncate(fd, 0) != 0) why = errno;
    if (why != 0) {
        ::close(fd);
        errno = why;
        return -1;
    }
    return fd;
}

// An existing ordinary file of one name is replaced; where nothing stands, a
// new file is made, exclusively, so nothing put there meanwhile is taken
// over: then what was put there is looked at once more. Anything else is
// refused with its reason (see file_error).
File* open_write(const std::string& path) {
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = open_existing(path);
        if (fd >= 0 || errno != ENOENT) break;
        fd = ::open(path.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                    0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return nullptr;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto* f = new File;
    f->fd = fd;
    f->writing = true;
    return f;
}

// A write to the file, unless a test has made the disk fill up first.
bool store(File* f, const char* p, std::size_t n) {
    int& left = Session::get().writes_before_failure;
    if (left == 0) {
        errno = ENOSPC;
        return false;
    }
    if (left > 0) --left;
    return write_all(f->fd, p, n);
}

File* open_file(const char* name, const char* mode) {
    if (!name || !mode) return nullptr;
    Session& s = Session::get();
    if (s.before_open) s.before_open(name);
    int& left = s.opens_before_failure;
    if (left == 0) {
        errno = EIO;
        return nullptr;
    }
    if (left > 0) --left;
    std::string m = mode;
    std::string path = resolve_dosname(name);
    if (m == "rb" || m == "r" || m == "rt") return open_read(path);
    if (m == "wt" || m == "w") return open_write(path);
    errno = EINVAL;
    return nullptr;
}

}  // namespace

File* fopen(const char* name, const char* mode) {
    File* f = open_file(name, mode);
    if (f) Session::get().open_files.insert(f);
    return f;
}

int readbyte(File* f) {
    if (!f || f->writing) return -1;
    if (f->pos == f->len) {
        if (f->ended) return -1;
        ssize_t n;
        do n = ::read(f->fd, f->buf, sizeof f->buf);
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            f->ended = true;
            return -1;
        }
        f->pos = 0;
        f->len = static_cast<std::size_t>(n);
    }
    return f->buf[f->pos++];
}

bool atend(const File* f) { return !f || f->ended; }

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
    Session::get().open_files.erase(f);
    bool ok = !f->failed;
    if (f->writing && !synced(f->fd)) ok = false;
    if (::close(f->fd) != 0) ok = false;
    delete f;
    return ok ? 0 : -1;
}

}  // namespace con
