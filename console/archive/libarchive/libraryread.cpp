#include "console/archive/libarchive/libraryread.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/archive/entries/entryloop.h"
#include "console/archive/libarchive/archiveentry.h"
#include "console/archive/libarchive/archivereading.h"
#include "console/archive/libarchive/packsource.h"

namespace con::archives {

namespace {

// The library's steps through the one loop.
class LibrarySteps : public EntrySteps {
public:
    LibrarySteps(Reading& r, const ArchiveLimits& limits) : r_(r), limits_(limits) {}

    Header next(std::size_t index, ArchiveEntry& e, std::string& why) override {
        const int got = r_.next(header_);
        if (got == ARCHIVE_EOF) return Header::end;
        // A header that cannot be read ends the reading: where the next one
        // starts is not known. One that takes the reading past its budget
        // ends it too.
        if (r_.spent()) {
            why = r_.too_much();
            return Header::spent;
        }
        if (got < ARCHIVE_WARN) {
            why = r_.why("the archive is damaged");
            return Header::damaged;
        }
        e = entry_of(header_, index, limits_, r_.is(ARCHIVE_FORMAT_LHA));
        return Header::entry;
    }

    std::string charge(const ArchiveEntry& e) override {
        return r_.keep(e) ? r_.too_much() : std::string();
    }

    Data read(ArchiveEntry& e, std::string& why) override {
        // An entry left out already (too big, a link, a device) is passed
        // over unread where that unpacks nothing out of the budget's sight;
        // elsewhere (a solid 7z or RAR) every entry is read through, whatever
        // becomes of it: skipping it would unpack it just the same, unseen.
        // A file of an archive whose entries can be sought out is checked
        // and left there until it is opened.
        const bool keep = !r_.can_seek_entries();
        const ZipRecord* old = r_.old_method(header_);
        const bool unread = !e.problem.empty() && r_.skips_unread();
        const bool over_total =
            !unread && readable(e, header_) &&
            r_.read_data(e, e.kind == ArchiveEntry::Kind::file ? old : nullptr, keep);
        left_in_archive = left_in_archive || (!keep && e.problem.empty() && e.size > 0);
        if (!over_total) return Data::read;
        why = r_.too_much();
        return Data::spent_after;
    }

    bool left_in_archive = false;  // a file was left to be unpacked when opened

private:
    Reading& r_;
    const ArchiveLimits& limits_;
    archive_entry* header_ = nullptr;
};

}  // namespace

Archive read_with_library(int fd, uint64_t size, const ArchiveLimits& limits,
                          const ArchiveReads& reads) {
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
    LibrarySteps steps(r, limits);
    ReadEntries read = read_entries(steps, limits);
    // Directory records that share one entry's data are each named.
    std::vector<LeftOut> unread;
    for (const std::string& name : r.never_handed_out())
        unread.push_back({name, "its data is another entry's"});
    unread.insert(unread.end(), read.stops.begin(), read.stops.end());
    Archive out = arrange(std::move(read.entries), std::move(unread));
    if (steps.left_in_archive) out.source = std::move(source);
    return out;
}

}  // namespace con::archives
