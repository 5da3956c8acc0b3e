/*
 * Opens the path from dir without blocking, so a FIFO there cannot hang it, and reads only an
 * ordinary file whose fstat size is at most most.
 */
#include "console/os/packbytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace con {

bool pack_file_bytes(int dir, const std::string& path, std::string& bytes, std::size_t most) {
    const int fd = ::openat(dir, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    bool ok =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= most;
    bytes.clear();
    char buf[65536];
    // Size is checked again while reading, since the file can grow after fstat.
    for (ssize_t n; ok && (n = ::read(fd, buf, sizeof buf)) != 0;) {
        ok = n > 0 && bytes.size() + static_cast<std::size_t>(n) <= most;
        if (ok) bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

}  // namespace con
