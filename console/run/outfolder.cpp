/*
 * Writes files into a tree under one opened folder, walking each relative path one name at a time
 * with openat from a held descriptor, never through a path string. open must succeed first:
 * without it, put, holds and remove fail with EBADF. parent checks every name, then walks to the
 * folder that holds the last one, making missing folders only for put. put asks holds first, so
 * unchanged bytes are never rewritten.
 */
#include "console/run/outfolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "console/run/pictureout.h"

namespace con {

namespace {

// Refuses the empty names that "a//b" or a leading or trailing slash give, along with "." and
// "..".
bool plain_name(const std::string& n) { return !n.empty() && n != "." && n != ".."; }

}  // namespace

OutFolder::~OutFolder() {
    if (root_ >= 0) ::close(root_);
}

std::string OutFolder::open(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return std::strerror(errno);
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    // The earlier folder is closed only once the new one has opened; a failed open keeps the old
    // one.
    if (root_ >= 0) ::close(root_);
    root_ = fd;
    return {};
}

int OutFolder::parent(const std::string& rel, bool make, std::string& name) const {
    std::vector<std::string> names;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = rel.find('/', from);
        names.push_back(rel.substr(from, slash == std::string::npos ? slash : slash - from));
        if (!plain_name(names.back()) || names.back().size() > NAME_MAX) {
            errno = EINVAL;
            return -1;
        }
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    // Names are checked before the folder, so a bad path gives EINVAL even before open.
    if (root_ < 0) {
        errno = EBADF;
        return -1;
    }
    name = names.back();
    names.pop_back();
    // Each step closes its own copy, never root_; a failed dup gives -1, which is returned.
    int dir = ::dup(root_);
    for (const std::string& n : names) {
        if (dir < 0) return -1;
        // O_NOFOLLOW with O_DIRECTORY: a link standing for a folder is no
        // folder here, and refused.
        int next = ::openat(dir, n.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Only a missing name is made; EEXIST accepts a folder made in between, which is then
        // opened again without following links.
        if (next < 0 && errno == ENOENT && make) {
            if (::mkdirat(dir, n.c_str(), 0777) == 0 || errno == EEXIST)
                next = ::openat(dir, n.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        // Saved so that close cannot overwrite the errno of a failed openat.
        const int err = errno;
        ::close(dir);
        errno = err;
        dir = next;
    }
    return dir;
}

std::string OutFolder::put(const std::string& rel, const std::string& bytes) {
    if (holds(rel, bytes)) return {};
    std::string name;
    const int dir = parent(rel, true, name);
    if (dir < 0) return std::strerror(errno);
    std::string why = write_whole_at(dir, name, bytes);
    ::close(dir);
    return why;
}

bool OutFolder::holds(const std::string& rel, const std::string& bytes) const {
    std::string name;
    const int dir = parent(rel, false, name);
    if (dir < 0) return false;
    // With O_NOFOLLOW a link at the name fails to open, so holds answers false and put replaces
    // the link.
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ::close(dir);
    if (fd < 0) return false;
    struct stat st;
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<uint64_t>(st.st_size) == bytes.size();
    std::size_t at = 0;
    char buf[65536];
    while (same && at < bytes.size()) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // A read that ends early or returns more than remains, as when the file changes size,
        // counts as different.
        if (n <= 0 || static_cast<std::size_t>(n) > bytes.size() - at ||
            std::memcmp(buf, bytes.data() + at, static_cast<std::size_t>(n)) != 0)
            same = false;
        else
            at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return same;
}

void OutFolder::remove(const std::string& rel) {
    std::string name;
    const int dir = parent(rel, false, name);
    // A path whose folders are missing removes nothing; flag 0 never removes a folder.
    if (dir < 0) return;
    ::unlinkat(dir, name.c_str(), 0);
    ::close(dir);
}

}  // namespace con
