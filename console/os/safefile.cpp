#include "console/os/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace con {

// Only ordinary files: a device is not even opened, and the open is
// non-blocking so a FIFO put in a file's place meanwhile cannot hang it. The
// name's own entry is looked at and opened without following a link, in its
// folder held open: what is read is the file standing at that name.
int open_regular(const std::string& path, std::string& fault) {
    const std::size_t slash = path.rfind('/');
    int dir = AT_FDCWD;
    if (slash != std::string::npos) {
        dir = ::open(path.substr(0, slash + 1).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return -1;
    }
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) name = ".";  // "pack/" names the folder itself
    const auto done = [&](int fd) {
        const int err = errno;
        if (dir != AT_FDCWD) ::close(dir);
        errno = err;
        return fd;
    };
    const auto refuse = [&](int fd, int err, const char* why) {
        if (fd >= 0) ::close(fd);
        fault = why;
        errno = err;
        return done(-1);
    };
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return done(-1);
    if (S_ISLNK(st.st_mode)) return refuse(-1, ELOOP, "Is a symbolic link");
    if (!S_ISREG(st.st_mode)) return refuse(-1, ENXIO, "Not an ordinary file");
    const int fd =
        ::openat(dir, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP) return refuse(-1, ELOOP, "Is a symbolic link");
    if (fd < 0) return done(-1);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return refuse(fd, ENXIO, "Not an ordinary file");
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return done(fd);
}

}  // namespace con
