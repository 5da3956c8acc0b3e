#include "console/archive/libarchive/packsource.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/archive/libarchive/archiveentry.h"
#include "console/archive/libarchive/archivereading.h"

namespace con::archives {

FileSource::~FileSource() { ::close(fd_); }

std::optional<std::string> FileSource::unpack(const PackedFile& f) const {
    // A reading of its own, on a descriptor of its own: the Reading
    // closes what it is given. Its reads are positioned, so copies of
    // the program made by fork unpack from one archive at once.
    const int fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    try {
        Utf8Names names;
        Reading r(fd, size_, limits_, reads_);
        for (std::size_t i = 0; i <= f.entry; ++i) {
            archive_entry* header = nullptr;
            if (r.next(header) < ARCHIVE_WARN || r.spent()) break;
            const ZipRecord* old = r.old_method(header);
            if (i < f.entry) continue;  // sought past, nothing unpacked
            ArchiveEntry e = entry_of(header, i, limits_, r.is(ARCHIVE_FORMAT_LHA));
            if (!e.problem.empty() || !readable(e, header)) break;
            r.read_data(e, old, true);
            // The archive changed since it was listed: not what it was.
            if (!e.problem.empty() || e.size != f.size || e.crc != f.crc) break;
            return std::move(e.bytes);
        }
    } catch (const ArchiveError&) {
    }
    errno = EIO;
    return std::nullopt;
}

}  // namespace con::archives
