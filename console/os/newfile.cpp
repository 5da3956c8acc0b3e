#include "console/os/newfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

#include "console/os/io.h"
#include "console/os/paths.h"
#include "console/os/signalhold.h"

namespace con {

namespace {

std::string reason(int err) { return std::strerror(err); }

// Signals from outside that end the program, held off while a part file
// stands beside the name: the file is renamed or removed first, and the
// signal takes effect then. A whole file's bytes are made before it is
// created, so only the writing and the sync wait for it.
sigset_t ending_signals() {
    sigset_t s;
    sigemptyset(&s);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU})
        sigaddset(&s, sig);
    return s;
}

// 0, or why a new file may not take the place of what stands at `name`. A
// directory cannot be replaced, and a FIFO, a socket or a device is no file
// of the writer's. A streamed file refuses a link and a file of other names
// too (see the header).
int refusal(int dir, const std::string& name, bool links_replaced) {
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISLNK(st.st_mode)) return links_replaced ? 0 : ELOOP;
    if (!S_ISREG(st.st_mode)) return ENXIO;
    if (st.st_nlink != 1 && !links_replaced) return EMLINK;
    return 0;
}

// A new file in the directory `dir` beside `base`, under a name of its own:
// created here, exclusively and through no link, never one that was there
// already. The name is `base` and a suffix, ".PID-N.part" with N random so
// that nobody can put something at it beforehand on purpose; `base` is cut
// short where both would not fit in a name the file system takes, so any
// name that fits has a part file that fits too.
int create_beside(int dir, const std::string& base, mode_t mode, std::string& name,
                  const WriteSeams& seams) {
    long longest = ::fpathconf(dir, _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    std::random_device random;
    for (unsigned n = 0;; ++n) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld-%u.part", static_cast<long>(getpid()),
                      static_cast<unsigned>(random()));
        const std::size_t room = static_cast<std::size_t>(longest) - std::strlen(suffix);
        std::size_t keep = std::min(base.size(), room);
        // Cut at a character's start, so the name stays whole UTF-8.
        while (keep > 0 && keep < base.size() && (base[keep] & 0xC0) == 0x80) --keep;
        name = base.substr(0, keep) + suffix;
        if (seams.before_create) seams.before_create(name);
        const int fd =
            ::openat(dir, name.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST || n >= 100) return fd;
    }
}

// The bytes into the part file and onto the disk, with the old file's
// permissions where one is replaced, and the file closed; 0 or the errno of
// what failed.
int fill(int fd, const std::string& bytes, const struct stat* old, const WriteSeams& seams) {
    if (seams.while_writing) seams.while_writing();
    int err = old && ::fchmod(fd, old->st_mode & 0777) != 0 ? errno : 0;
    if (!err && !write_all(fd, bytes)) err = errno;
    // On the disk before it takes the old file's place, so that a crash leaves
    // one or the other whole. Any failure is the write's: EROFS is a disk gone
    // read-only after an error, the bytes maybe lost; the part file is always
    // an ordinary file, for which a sound file system never gives EINVAL.
    if (!err) err = seams.sync_error ? seams.sync_error : (::fsync(fd) == 0 ? 0 : errno);
    if (::close(fd) != 0 && !err) err = errno;
    return err;
}

// The entry of a file just renamed into place forced onto the disk, as its
// bytes will be: else a power cut could bring the old file back. A directory
// that cannot be opened for reading is left to the system. 0 or the errno.
int entry_synced(int dir) {
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    const int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return err;
}

// The one way a new file takes the place of `name` in `dir`: a whole file
// (`bytes` given) filled and synced before, a streamed one renamed at once
// and its descriptor kept in `fd`. 0, or the errno of what failed, nothing
// then left behind but what was there.
int take_place(int dir, const std::string& name, const std::string* bytes, const WriteSeams& seams,
               int& fd) {
    const bool whole = bytes != nullptr;
    if (const int why = refusal(dir, name, whole)) return why;
    // An old file's permissions stay with the whole file that replaces it;
    // the part file is the writer's alone until then.
    struct stat old;
    const bool keep = whole && ::fstatat(dir, name.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode);
    const SignalHold held(ending_signals());
    std::string part;
    fd = create_beside(dir, name, keep ? 0600 : 0666, part, seams);
    if (fd < 0) return errno;
    int err = whole ? fill(fd, *bytes, keep ? &old : nullptr, seams) : 0;
    // The rename replaces only the name: a file of other names keeps its
    // bytes, and a link is replaced, not written through. Where the system
    // refuses it (another user's file in a sticky directory), the new file
    // is removed again.
    if (!err && ::renameat(dir, part.c_str(), dir, name.c_str()) != 0) err = errno;
    if (err) ::unlinkat(dir, part.c_str(), 0);
    if (!err && !whole) err = entry_synced(dir);
    if (err && !whole) ::close(fd);
    return err;
}

bool all_digits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

int replace_with_new(const std::string& path, const WriteSeams& seams) {
    const int dir = ::open(parent_dir(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    int fd = -1;
    const int err = take_place(dir, base_name(path), nullptr, seams, fd);
    ::close(dir);
    errno = err;
    return err ? -1 : fd;
}

std::string write_whole_file(const std::string& path, const std::string& bytes,
                             const WriteSeams& seams) {
    if (path == "-") {
        if (isatty(STDOUT_FILENO)) return "standard output is a terminal, not a file";
        std::fflush(stdout);
        return write_all(STDOUT_FILENO, bytes) ? std::string() : reason(errno);
    }
    const std::string base = base_name(path);
    if (base.empty() || base == "." || base == "..") return reason(EISDIR);
    const int dir = ::open(parent_dir(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return reason(errno);
    std::string why = write_whole_at(dir, base, bytes, seams);
    ::close(dir);
    return why;
}

std::string write_whole_at(int dir, const std::string& name, const std::string& bytes,
                           const WriteSeams& seams) {
    int fd = -1;
    const int err = take_place(dir, name, &bytes, seams, fd);
    if (err == ENXIO) return "not an ordinary file";
    return err ? reason(err) : std::string();
}

std::string part_file_base(const std::string& name) {
    // create_beside's suffix: ".PID-N.part".
    constexpr std::string_view part = ".part";
    if (!name.ends_with(part)) return {};
    const std::string_view rest = std::string_view(name).substr(0, name.size() - part.size());
    const std::size_t dash = rest.rfind('-');
    const std::size_t dot = dash == std::string_view::npos ? dash : rest.rfind('.', dash);
    if (dot == std::string_view::npos || dot == 0 || !all_digits(rest.substr(dash + 1)) ||
        !all_digits(rest.substr(dot + 1, dash - dot - 1)))
        return {};
    return std::string(rest.substr(0, dot));
}

}  // namespace con
