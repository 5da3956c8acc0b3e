// Byte files: "rb" reads through a buffer one byte at a time; "wt" writes
// straight through, each LF stored as CR LF, so what was written is on disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/dos/archive.h"
#include "console/dos/dosdir.h"
#include "console/run/session.h"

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

File* open_write(const std::string& path) {
    // Non-blocking, so a FIFO in the file's place fails at once instead of
    // waiting for a reader forever.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK,
                    0644);
    if (fd < 0) return nullptr;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto* f = new File;
    f->fd = fd;
    f->writing = true;
    return f;
}

// A file of the archive the PC runs in: read from memory, never written.
File* open_packed(const Archive& a, const std::string& name, const std::string& mode) {
    if (mode != "rb" && mode != "r" && mode != "rt") {
        errno = EROFS;
        return nullptr;
    }
    int fd = a.open(name);
    if (fd < 0) return nullptr;
    auto* f = new File;
    f->fd = fd;
    return f;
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
    std::string path = Session::get().dos.resolve(name);
    if (const Archive* a = Session::get().dos.archive()) return open_packed(*a, path, m);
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
    bool ok = (b == '\n') ? write_all(f->fd, crlf, 2) : write_all(f->fd, &b, 1);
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
    if (!write_all(f->fd, text.data(), text.size())) {
        f->failed = true;
        return -1;
    }
    return 0;
}

namespace {

// fsync, where EINVAL and EROFS only say that the file cannot be synced.
bool synced(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS; }

}  // namespace

int fcommit(File* f) {
    if (!f || !f->writing) return -1;
    if (!synced(f->fd)) {
        f->failed = true;
        return -1;
    }
    return 0;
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
