// read_archive: the file opened once, then handed to the reading its
// format asks for: one of our own where the table of formats names one
// (ownformats/), else the library's (libarchive/).
#include "console/archive/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "console/archive/libarchive/libraryread.h"
#include "console/archive/ownformats/ownreading.h"

namespace con {

using namespace archives;

const bool archives_supported = true;

Archive read_archive(const std::string& path, const ArchiveLimits& limits,
                     const ArchiveReads& reads) {
    // Only an ordinary file, and without waiting: a FIFO put in its place
    // meanwhile cannot hang the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw ArchiveError(std::strerror(errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw ArchiveError("neither a directory nor an archive");
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // The formats read here first: they need no library.
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) {
        const int e = errno;
        ::close(fd);
        throw ArchiveError(std::strerror(e));
    }
    std::optional<Archive> read;
    try {
        read = read_own_format(own, size, limits, reads);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (read)
        ::close(fd);
    else
        read = read_with_library(fd, size, limits, reads);
    read->path = path;
    return std::move(*read);
}

}  // namespace con
