#include "console/os/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "console/os/paths.h"

namespace con {

namespace {

// Why what stands at the name is not taken for an old file of the writer's and
// replaced: a link, a FIFO, a socket or a device is no file of theirs, a
// directory cannot be replaced, and a file with other names is someone's
// other file too. 0 for an ordinary file of one name.
int refusal(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return ENXIO;
    if (st.st_nlink != 1) return EMLINK;
    return 0;
}

// A name beside `path` for the file before it takes its place: in the same
// directory, so the rename stays on one file system; random, so nobody can
// put something there beforehand on purpose.
std::string fresh_name(const std::string& path) {
    const std::string base = base_name(path);
    std::random_device random;
    std::string name = path.substr(0, path.size() - base.size()) + "." + base + ".";
    for (int i = 0; i < 8; ++i) name += "abcdefghijklmnopqrstuvwxyz012345"[random() % 32];
    return name;
}

// The directory entry of a file just renamed into place forced onto the disk,
// as its bytes will be: else a power cut could bring the old file back. A
// directory that cannot be opened for reading is left to the system.
bool entry_synced(const std::string& path) {
    const int fd = ::open(parent_dir(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

}  // namespace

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

// An existing file is never opened for writing: a new one is made under a
// fresh name, exclusively (so it is nobody else's, and no link is followed),
// with the mode the umask leaves, and renamed over the name. The rename
// replaces only the name: a file that has other names keeps its bytes, and a
// link is replaced, not written through. Where the system refuses the rename
// (another user's file in a sticky directory), nothing is written and the
// new file is removed again. What stands at the name is looked at first and
// anything but an ordinary file of one name refused with its reason (see
// file_error); whatever is put there after that look is only ever replaced.
int replace_with_new(const std::string& path,
                     const std::function<void(const std::string&)>& before_create) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        if (int why = refusal(st)) {
            errno = why;
            return -1;
        }
    } else if (errno != ENOENT) {
        return -1;
    }
    std::string fresh;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        fresh = fresh_name(path);
        if (before_create) before_create(fresh);
        fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return -1;
    }
    if (fd < 0) return -1;
    if (::rename(fresh.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(fresh.c_str());
        ::close(fd);
        errno = err;
        return -1;
    }
    if (!entry_synced(path)) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

}  // namespace con
