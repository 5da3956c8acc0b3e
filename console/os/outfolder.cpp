/*
 * Keeps one output folder open by descriptor under an exclusive flock and reaches every file in it
 * relative to that descriptor, never by its path. parent splits a relative path on '/', rejects
 * bad names before touching the disk, and walks each folder name with openat and O_NOFOLLOW,
 * making missing ones on request; put, open_file, remove, exists and names all start from the
 * folder it returns. Reads go through open_file, which admits only ordinary files, and each_piece,
 * which streams them in 64 KiB pieces for comparing, hashing or copying. drop undoes open only
 * when open made the folder and it is still empty and still the one at the path.
 */
#include "console/os/outfolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "console/os/newfile.h"
#include "console/os/sha256.h"

namespace con {

namespace {

// A name that can stand for an entry inside the folder: empty, "." and ".." would name nothing,
// the folder itself or its parent.
bool plain_name(const std::string& n) { return !n.empty() && n != "." && n != ".."; }

// Every piece of the open file in turn, until `take` says stop; whether the
// file was read to its end.
template <typename Take>
bool each_piece(int fd, Take&& take) {
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!take(std::string_view(buf, static_cast<std::size_t>(n)))) return false;
    }
}

}  // namespace

OutFolder::~OutFolder() {
    if (root_ >= 0) ::close(root_);
}

std::string OutFolder::open(const std::string& path) {
    // made is true only when this mkdir created the folder; an existing one (EEXIST) is opened as
    // it stands, and drop will then leave it.
    const bool made = ::mkdir(path.c_str(), 0777) == 0;
    if (!made && errno != EEXIST) return std::strerror(errno);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    // The lock goes with the open folder, and so with the copies of the
    // program that work for this one; it is gone when all have ended.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? "another command is writing into this folder"
                                  : std::strerror(err);
    }
    if (root_ >= 0) ::close(root_);
    root_ = fd;
    path_ = path;
    made_ = made;
    return {};
}

bool OutFolder::drop() {
    const std::optional<std::vector<std::string>> left = names("");
    // names("") must list nothing: a folder holding even one entry, or one that cannot be read,
    // stays.
    if (root_ < 0 || !made_ || !left || !left->empty()) return false;
    // Only the folder still open at that path: one put in its place since
    // is not this command's to remove.
    struct stat open_st, at_path;
    if (::fstat(root_, &open_st) != 0 || ::lstat(path_.c_str(), &at_path) != 0 ||
        open_st.st_dev != at_path.st_dev || open_st.st_ino != at_path.st_ino)
        return false;
    if (::rmdir(path_.c_str()) != 0) return false;
    ::close(root_);
    root_ = -1;
    made_ = false;
    return true;
}

int OutFolder::parent(const std::string& rel, bool make, std::string& name) const {
    std::vector<std::string> names;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = rel.find('/', from);
        // "pack/full/a.png" gives pack, full and a.png; "a//b", "a/" and "" each yield an empty
        // piece and so EINVAL, before any folder is opened.
        names.push_back(rel.substr(from, slash == std::string::npos ? slash : slash - from));
        if (!plain_name(names.back()) || names.back().size() > NAME_MAX) {
            errno = EINVAL;
            return -1;
        }
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    if (root_ < 0) {
        errno = EBADF;
        return -1;
    }
    name = names.back();
    names.pop_back();
    // A copy of root_, so the loop can close each folder it leaves, the first included, without
    // closing root_; a single name returns this copy itself.
    int dir = ::dup(root_);
    for (const std::string& n : names) {
        if (dir < 0) return -1;
        // O_NOFOLLOW with O_DIRECTORY: a link standing for a folder is no
        // folder here, and refused.
        int next = ::openat(dir, n.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && make) {
            if (::mkdirat(dir, n.c_str(), 0777) == 0 || errno == EEXIST)
                next = ::openat(dir, n.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        // errno is kept across close so that a failed openat or mkdirat reaches the caller: dir
        // becomes -1, and the next step or the return hands that back.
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

int OutFolder::open_file(const std::string& rel) const {
    std::string name;
    const int dir = parent(rel, false, name);
    if (dir < 0) return -1;
    // O_NONBLOCK keeps a FIFO at the name from hanging the open; on an ordinary file it changes no
    // read.
    const int fd =
        ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ::close(dir);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool OutFolder::holds(const std::string& rel, const std::string& bytes) const {
    const int fd = open_file(rel);
    if (fd < 0) return false;
    std::size_t at = 0;
    const bool whole = each_piece(fd, [&](std::string_view piece) {
        // Bytes "abc" against a file "abcd": the piece "abcd" meets substr "abc" and differs; a
        // file "ab" ends with at 2, not 3, so whole is true but the result false.
        if (piece != std::string_view(bytes).substr(at, piece.size())) return false;
        at += piece.size();
        return true;
    });
    ::close(fd);
    return whole && at == bytes.size();
}

std::string OutFolder::digest(const std::string& rel) const {
    const int fd = open_file(rel);
    if (fd < 0) return {};
    Sha256 hash;
    const bool whole = each_piece(fd, [&](std::string_view piece) {
        hash.add(piece);
        return true;
    });
    ::close(fd);
    return whole ? hash.hex() : std::string();
}

bool OutFolder::read(const std::string& rel, std::string& bytes, std::size_t most) const {
    const int fd = open_file(rel);
    if (fd < 0) return false;
    bytes.clear();
    const bool whole = each_piece(fd, [&](std::string_view piece) {
        // A piece that would take bytes past most ends the read with false; the check subtracts
        // from most, which bytes.size() never exceeds.
        if (piece.size() > most - bytes.size()) return false;
        bytes += piece;
        return true;
    });
    ::close(fd);
    return whole;
}

void OutFolder::remove(const std::string& rel) {
    std::string name;
    const int dir = parent(rel, false, name);
    if (dir < 0) return;
    ::unlinkat(dir, name.c_str(), 0);
    ::close(dir);
}

bool OutFolder::exists(const std::string& rel) const {
    if (rel.empty()) return root_ >= 0;
    std::string name;
    const int dir = parent(rel, false, name);
    if (dir < 0) return false;
    struct stat st;
    const bool there = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    ::close(dir);
    return there;
}

std::optional<std::vector<std::string>> OutFolder::names(const std::string& rel) const {
    int fd = -1;
    if (rel.empty()) {
        // A fresh descriptor for the folder, since closedir closes the one fdopendir took and
        // root_ must stay open.
        fd = root_ >= 0 ? ::openat(root_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    } else {
        std::string name;
        const int dir = parent(rel, false, name);
        if (dir < 0) return std::nullopt;
        fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
    }
    if (fd < 0) return std::nullopt;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::string> out;
    // readdir returns null at the end and on error alike; errno, cleared first, tells them apart.
    errno = 0;
    while (const dirent* e = ::readdir(d))
        if (plain_name(e->d_name)) out.emplace_back(e->d_name);
    const bool whole = errno == 0;
    ::closedir(d);
    if (!whole) return std::nullopt;
    return out;
}

}  // namespace con
