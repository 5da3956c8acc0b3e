// The library's reading of an archive, which the listing at start and each
// file opened again go through, and the entries of the first PKZIP's methods
// it hands over to be unpacked here. Only the archive reading's own files
// include this.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/archive/archive.h"
#include "console/archive/entries/archivetree.h"
#include "console/archive/libarchive/archivebudget.h"
#include "console/archive/libarchive/archivelib.h"
#include "console/archive/prechecks/zipdirectory.h"
#include "console/os/filereader.h"

namespace con::archives {

// The entries of the first PKZIP's methods, by their names, each name's in
// the directory's order: the library hands out the same entries.
class OldMethods {
public:
    void use(std::vector<ZipRecord> records) {
        records_ = std::move(records);
        taken_.assign(records_.size(), false);
    }
    const ZipRecord* take(const char* name) {
        for (std::size_t i = 0; name && i < records_.size(); ++i)
            if (!taken_[i] && records_[i].name == name) {
                taken_[i] = true;
                return &records_[i];
            }
        return nullptr;
    }

private:
    std::vector<ZipRecord> records_;
    std::vector<bool> taken_;
};

// One reading of the archive by the library, from its start, within the
// limits: the listing at start, or the way to one file when it is opened
// again. Everything checked before the library reads is checked each time.
class Reading {
public:
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    // Takes over `fd`, an ordinary file of `size` bytes. Throws ArchiveError.
    Reading(int fd, uint64_t size, const ArchiveLimits& limits, const ArchiveReads& reads);

    // A read that got no answer ends the reading: the reader is left to it.
    void unless_late() const {
        if (src_->late) throw ArchiveError(late_reason(deadline_));
    }
    // Why the library failed: the file's own error first.
    std::string why(const char* otherwise) const {
        return src_->error ? std::string(std::strerror(src_->error))
                           : error_of(a_.get(), otherwise);
    }
    // Why the reading reached its budget.
    const std::string& too_much() const {
        return budget_->read_too_much() ? read_too_much_ : too_much_;
    }
    bool spent() const { return src_->stopped || budget_->over(); }

    // The next entry's header; ARCHIVE_EOF at the end, below ARCHIVE_WARN
    // when it cannot be read.
    int next(archive_entry*& header);
    bool is(int format) const {
        return (la().archive_format(a_.get()) & ARCHIVE_FORMAT_BASE_MASK) == format;
    }
    // Whether the files can be left in the archive until they are opened: a
    // ZIP read through its directory seeks to each entry, unpacking nothing
    // on the way.
    bool can_seek_entries() const { return is(ARCHIVE_FORMAT_ZIP) && !in_order_; }

    // Whether an entry left unread is passed over by its packed length,
    // nothing of it unpacked out of sight of the budget: a ZIP read through
    // its directory seeks to the next entry; an LHA, and the formats that
    // store data as it is (tar, cpio, ar, ISO, WARC) or pack each entry
    // alone (XAR), read past its packed bytes, through the stream's filter
    // where there is one, which counts them. A 7z, CAB or RAR may unpack a
    // solid block through to reach the next entry, and a ZIP read in order
    // an entry whose length comes after its data.
    bool skips_unread() const;

    // What the reading keeps of the entry `e` besides its data, its name,
    // charged to the budget; and for a ZIP read through its directory, whose
    // stream does not count, its local header too. True when that spends it.
    bool keep(const ArchiveEntry& e);

    // The names of a ZIP's directory records the library never hands out:
    // those whose local header an earlier record has.
    const std::vector<std::string>& never_handed_out() const { return shared_; }

    // The entry of the first PKZIP's methods `header` is, if it is one; it
    // is then unpacked here, the library cannot. Every header passed is
    // asked, so that a name given twice finds its own entry.
    const ZipRecord* old_method(archive_entry* header) {
        if (!is(ARCHIVE_FORMAT_ZIP)) return nullptr;
        return old_methods_.take(la().archive_entry_pathname(header));
    }

    // The entry's data read through, counted, its length and CRC-32 taken,
    // and kept in `e.bytes` when `keep`, up to the limit of a file; a fault
    // in it becomes the entry's problem. Where skips_unread(), the reading
    // stops at the limit of a file: the rest is passed over unread. True
    // when the reading reached its budget, and so ends.
    bool read_data(ArchiveEntry& e, const ZipRecord* old, bool keep);

private:
    bool read_old_method(ArchiveEntry& e, const ZipRecord& old, bool keep);

    ArchiveLimits limits_;
    std::chrono::milliseconds deadline_;
    OldMethods old_methods_;
    std::vector<std::string> shared_;
    std::string too_much_, read_too_much_;
    bool in_order_ = false;
    bool zip_counted_ = false;    // a ZIP's directory was counted here
    bool started_ = false;        // the first header was read
    bool seeks_entries_ = false;  // a ZIP read through that directory
    std::optional<Source> src_;   // before the archive, which reads from it to its end
    std::unique_ptr<archive, ArchiveFree> a_;
    std::optional<Budget> budget_;
};

}  // namespace con::archives
