// read_archive over libarchive: every entry read once, in the archive's
// order, its bytes kept in memory within the limits, or for a ZIP checked and
// left in the archive until it is opened.
#include "console/archive/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/archive/formats/ownformats.h"
#include "console/archive/library/archiveentry.h"
#include "console/archive/library/archivereading.h"
#include "console/archive/library/archivetree.h"
#include "console/archive/library/packsource.h"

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
    std::optional<Archive> own_read;
    try {
        own_read = read_own_format(own, size, limits, reads);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (own_read) {
        ::close(fd);
        own_read->path = path;
        return std::move(*own_read);
    }
    if (!la().why.empty()) {
        ::close(fd);
        throw ArchiveError("libarchive cannot be opened: " + la().why);
    }
    // The file stays open for the files unpacked again when opened: the
    // same file, whatever is put at its path meanwhile.
    const int kept = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) {
        const int e = errno;
        ::close(fd);
        throw ArchiveError(std::strerror(e));
    }
    auto source = std::make_shared<FileSource>(kept, size, limits, reads);

    Utf8Names names;
    Reading r(fd, size, limits, reads);
    std::vector<ArchiveEntry> entries;
    std::vector<LeftOut> stops;
    auto stop_after = [&](const std::string& why, bool damaged = false) {
        stops.push_back({entries.empty() ? "every entry"
                                         : "the rest of the archive after " + entries.back().path,
                         why,
                         true,
                         {},
                         damaged});
    };
    bool left_in_archive = false;
    for (;;) {
        archive_entry* header = nullptr;
        const int got = r.next(header);
        if (got == ARCHIVE_EOF) break;
        // A header that cannot be read ends the reading: where the next one
        // starts is not known. One that takes the reading past its budget
        // ends it too.
        if (got < ARCHIVE_WARN || r.spent()) {
            const std::string reason = r.spent() ? r.too_much() : r.why("the archive is damaged");
            if (entries.empty())
                throw ArchiveError(r.spent() ? reason : "cannot be read (" + reason + ")");
            stop_after(reason, !r.spent());
            break;
        }
        // Counted before anything is kept for the entry.
        if (entries.size() == limits.entries) {
            stop_after("more than " + std::to_string(limits.entries) + " entries");
            break;
        }
        ArchiveEntry e = entry_of(header, entries.size(), limits, r.is(ARCHIVE_FORMAT_LHA));
        // Its name is kept whatever becomes of it: counted before it is.
        if (r.keep(e)) {
            if (entries.empty()) throw ArchiveError(r.too_much());
            stop_after(r.too_much());
            break;
        }
        // An entry left out already (too big, a link, a device) is passed
        // over unread where that unpacks nothing out of the budget's sight;
        // elsewhere (a solid 7z or RAR) every entry is read through, whatever
        // becomes of it: skipping it would unpack it just the same, unseen.
        // A file of an archive whose entries can be sought out is checked
        // and left there until it is opened.
        const bool keep = !r.can_seek_entries();
        const ZipRecord* old = r.old_method(header);
        const bool unread = !e.problem.empty() && r.skips_unread();
        const bool over_total =
            !unread && readable(e, header) &&
            r.read_data(e, e.kind == ArchiveEntry::Kind::file ? old : nullptr, keep);
        left_in_archive = left_in_archive || (!keep && e.problem.empty() && e.size > 0);
        entries.push_back(std::move(e));
        if (over_total) {
            stop_after(r.too_much());
            break;
        }
    }
    // Directory records that share one entry's data are each named.
    std::vector<LeftOut> unread;
    for (const std::string& name : r.never_handed_out())
        unread.push_back({name, "its data is another entry's"});
    unread.insert(unread.end(), stops.begin(), stops.end());
    Archive out = arrange(std::move(entries), std::move(unread));
    out.path = path;
    if (left_in_archive) out.source = std::move(source);
    return out;
}

}  // namespace con
