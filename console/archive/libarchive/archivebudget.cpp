/*
 * Implements Source's reads and the libarchive callbacks over it. read_source and seek_source move
 * the main reader for the library, counting the bytes handed over and where the library's reads
 * end. read_at fetches exact ranges, and read_aside does so through a second reader on a
 * duplicated descriptor so the library's last block stays usable. Faults are kept in late and
 * error rather than thrown.
 */
#include "console/archive/libarchive/archivebudget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace con::archives {

std::string Source::read_aside(uint64_t at, std::size_t n) {
    if (!aside_) {
        // The reader aside is made on first need. A failure keeps errno and returns empty, and a
        // later call tries again.
        const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            error = errno;
            return {};
        }
        try {
            aside_.emplace(fd, reads_.deadline, reads_.before_read);
        } catch (const std::system_error& e) {
            error = e.code().value();
            return {};
        }
    }
    return read_at(*aside_, at, n);
}

bool Source::noted(const FileReader::Result& r) {
    // late stays set once seen, while error takes the latest nonzero errno.
    late = late || r.late;
    if (r.error) error = r.error;
    return !r.late && !r.error;
}

std::string Source::read_at(FileReader& from, uint64_t at, std::size_t n) {
    std::string out;
    FileReader::Result r = from.seek(static_cast<int64_t>(at), SEEK_SET);
    // A whole block is read each time but only what is still wanted is appended. For n=100, a 64
    // KiB block adds 100 bytes yet counts all of it in handed.
    while (!r.late && !r.error && out.size() < n) {
        r = from.read(false);
        if (r.late || r.error || r.got == 0) break;
        handed += r.got;
        out.append(reinterpret_cast<const char*>(from.data()), std::min(r.got, n - out.size()));
    }
    noted(r);
    return out;
}

la_ssize_t read_source(archive*, void* data, const void** buf) {
    Source& s = *static_cast<Source*>(data);
    // stopped marks that the library's fatal error came from the budget, not from the file.
    if (s.over()) {
        s.stopped = true;
        return ARCHIVE_FATAL;
    }
    const FileReader::Result r = s.reader.read(false);
    if (r.late || r.error) {
        s.late = r.late;
        s.error = r.error;
        return ARCHIVE_FATAL;
    }
    s.handed += r.got;
    // end moves with each block and is reset by each seek, so it tracks how far the library's
    // reads reach.
    s.end += r.got;
    *buf = s.reader.data();
    return static_cast<la_ssize_t>(r.got);
}

la_int64_t seek_source(archive*, void* data, la_int64_t offset, int whence) {
    Source& s = *static_cast<Source*>(data);
    const FileReader::Result r = s.reader.seek(offset, whence);
    if (r.late || r.error) {
        s.late = r.late;
        s.error = r.error;
        return ARCHIVE_FATAL;
    }
    s.end = static_cast<uint64_t>(r.at);
    return r.at;
}

}  // namespace con::archives
